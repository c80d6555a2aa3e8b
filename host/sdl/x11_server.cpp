/*
 * Puts two yes-or-no questions to an X server through functions looked up by name in libX11. The
 * first opens a connection of its own and closes it again; the second borrows the one SDL holds
 * for the window and leaves it open. Both answer nullopt when the library, a function or the
 * server cannot be reached, which callers must keep apart from false.
 */
#include "host/sdl/x11_server.h"

#include <SDL_syswm.h>

#include <cstdlib>

#include "host/sdl/x11_library.h"

namespace platform::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)
std::optional<bool> X11ServerRendersOnACard() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return std::nullopt;
  const X11Library x;
  const auto openDisplay = x.Find<Display* (*)(const char*)>("XOpenDisplay");
  const auto queryExtension = x.Find<int (*)(Display*, const char*, int*, int*, int*)>("XQueryExtension");
  const auto closeDisplay = x.Find<int (*)(Display*)>("XCloseDisplay");
  // All three are checked before connecting, so a display is never opened without the means to
  // close it.
  if (openDisplay == nullptr || queryExtension == nullptr || closeDisplay == nullptr) return std::nullopt;
  Display* display = openDisplay(name);
  if (display == nullptr) return std::nullopt;
  int opcode = 0, event = 0, error = 0;
  // A nonzero result means the server has the extension; DRI2 is asked about only when DRI3 is
  // absent.
  const bool direct = queryExtension(display, "DRI3", &opcode, &event, &error) != 0 ||
                      queryExtension(display, "DRI2", &opcode, &event, &error) != 0;
  closeDisplay(display);
  return direct;
}

std::optional<bool> X11WindowManagerRuns(SDL_Window* window) {
  const X11Library x(window);
  if (!x.Usable()) return std::nullopt;
  const auto internAtom = x.Find<Atom (*)(Display*, const char*, int)>("XInternAtom");
  const auto rootWindow = x.Find<Window (*)(Display*, int)>("XRootWindow");
  const auto defaultScreen = x.Find<int (*)(Display*)>("XDefaultScreen");
  using GetProperty = int (*)(Display*, Window, Atom, long, long, int, Atom, Atom*, int*, unsigned long*,
                              unsigned long*, unsigned char**);
  const auto getProperty = x.Find<GetProperty>("XGetWindowProperty");
  const auto freeData = x.Find<int (*)(void*)>("XFree");
  if (internAtom == nullptr || rootWindow == nullptr || defaultScreen == nullptr || getProperty == nullptr ||
      freeData == nullptr) {
    return std::nullopt;
  }
  Display* display = x.XDisplay();
  // Only if it exists: an atom no one ever made names no window manager.
  const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  // The server was reached and does not know the name, so this is a definite no, not nullopt.
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  constexpr Atom kWindowType = 33;  // XA_WINDOW
  // Offset 0 and length 1 count 32-bit units, enough for one window id. If the property has
  // another type, the call still succeeds and reports that type, hence the test of type as well as
  // status.
  const int status = getProperty(display, rootWindow(display, defaultScreen(display)), check, 0, 1, False, kWindowType,
                                 &type, &format, &count, &after, &data);
  // The id itself is not needed, only its type and count, so the buffer can go before the answer
  // is worked out.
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
