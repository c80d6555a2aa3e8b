/*
 * Loads libX11 at run time through SDL and holds it for the object's life, with or without a
 * window's X handles.
 */
#include "host/sdl/x11_library.h"

namespace platform::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

X11Library::X11Library(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version before filling the structure, so it is set first.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  library_ = SDL_LoadObject("libX11.so.6");
  if (library_ == nullptr) return;
  display_ = info.info.x11.display;
  window_ = info.info.x11.window;
}

X11Library::X11Library() : library_(SDL_LoadObject("libX11.so.6")) {}

X11Library::~X11Library() {
  if (library_ != nullptr) SDL_UnloadObject(library_);
}

#endif

}  // namespace platform::sdl
