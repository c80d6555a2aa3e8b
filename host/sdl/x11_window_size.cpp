#include "host/sdl/x11_window_size.h"

#include <SDL_syswm.h>

#include <cstring>

namespace platform::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

// SDL loads the X library itself when it talks to an X server; the one call
// needed here is looked up in it the same way, so the program links no X
// library of its own.
bool X11WindowSize(SDL_Window* window, int& width, int& height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  void* library = SDL_LoadObject("libX11.so.6");
  if (library == nullptr) return false;
  using GetWindowAttributes = int (*)(Display*, Window, XWindowAttributes*);
  void* address = SDL_LoadFunction(library, "XGetWindowAttributes");
  GetWindowAttributes getAttributes = nullptr;
  static_assert(sizeof getAttributes == sizeof address);
  if (address != nullptr) std::memcpy(&getAttributes, &address, sizeof getAttributes);
  XWindowAttributes attributes{};
  const bool known =
      getAttributes != nullptr && getAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0;
  SDL_UnloadObject(library);
  if (!known) return false;
  width = attributes.width;
  height = attributes.height;
  return true;
}

#else

bool X11WindowSize(SDL_Window*, int&, int&) { return false; }

#endif

}  // namespace platform::sdl
