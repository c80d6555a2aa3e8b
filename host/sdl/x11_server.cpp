#include "host/sdl/x11_server.h"

#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>

namespace platform::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The X library, loaded for as long as the object lives.
class XLibrary {
 public:
  XLibrary() : library_(SDL_LoadObject("libX11.so.6")) {}
  ~XLibrary() {
    if (library_ != nullptr) SDL_UnloadObject(library_);
  }
  XLibrary(const XLibrary&) = delete;
  XLibrary& operator=(const XLibrary&) = delete;

  // The function named, as type Function; nullptr when it is not there.
  template <typename Function>
  Function Get(const char* name) const {
    void* address = library_ != nullptr ? SDL_LoadFunction(library_, name) : nullptr;
    Function function = nullptr;
    static_assert(sizeof function == sizeof address);
    if (address != nullptr) std::memcpy(&function, &address, sizeof function);
    return function;
  }

 private:
  void* library_;
};

}  // namespace

std::optional<bool> X11ServerRendersOnACard() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return std::nullopt;
  const XLibrary x;
  const auto openDisplay = x.Get<Display* (*)(const char*)>("XOpenDisplay");
  const auto queryExtension = x.Get<int (*)(Display*, const char*, int*, int*, int*)>("XQueryExtension");
  const auto closeDisplay = x.Get<int (*)(Display*)>("XCloseDisplay");
  if (openDisplay == nullptr || queryExtension == nullptr || closeDisplay == nullptr) return std::nullopt;
  Display* display = openDisplay(name);
  if (display == nullptr) return std::nullopt;
  int opcode = 0, event = 0, error = 0;
  const bool direct = queryExtension(display, "DRI3", &opcode, &event, &error) != 0 ||
                      queryExtension(display, "DRI2", &opcode, &event, &error) != 0;
  closeDisplay(display);
  return direct;
}

std::optional<bool> X11WindowManagerRuns(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  const XLibrary x;
  const auto internAtom = x.Get<Atom (*)(Display*, const char*, int)>("XInternAtom");
  const auto rootWindow = x.Get<Window (*)(Display*, int)>("XRootWindow");
  const auto defaultScreen = x.Get<int (*)(Display*)>("XDefaultScreen");
  using GetProperty = int (*)(Display*, Window, Atom, long, long, int, Atom, Atom*, int*, unsigned long*,
                              unsigned long*, unsigned char**);
  const auto getProperty = x.Get<GetProperty>("XGetWindowProperty");
  const auto freeData = x.Get<int (*)(void*)>("XFree");
  if (internAtom == nullptr || rootWindow == nullptr || defaultScreen == nullptr || getProperty == nullptr ||
      freeData == nullptr) {
    return std::nullopt;
  }
  Display* display = info.info.x11.display;
  // Only if it exists: an atom no one ever made names no window manager.
  const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  constexpr Atom kWindowType = 33;  // XA_WINDOW
  const int status = getProperty(display, rootWindow(display, defaultScreen(display)), check, 0, 1, False, kWindowType,
                                 &type, &format, &count, &after, &data);
  if (data != nullptr) freeData(data);
  // A window manager that has gone may leave its window's name behind: the
  // window is then waited for as before, a short while.
  return status == Success && type == kWindowType && count == 1;
}

#else

std::optional<bool> X11ServerRendersOnACard() { return std::nullopt; }
std::optional<bool> X11WindowManagerRuns(SDL_Window*) { return std::nullopt; }

#endif

}  // namespace platform::sdl
