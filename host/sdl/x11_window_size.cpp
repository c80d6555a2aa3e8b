/*
 * Reads a window's width and height from the X server through libX11; a build without SDL's X11
 * driver answers false.
 */
#include "host/sdl/x11_window_size.h"

#include "host/sdl/x11_library.h"

namespace platform::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

bool X11WindowSize(SDL_Window* window, int& width, int& height) {
  const X11Library x11(window);
  if (!x11.Usable()) return false;
  using GetWindowAttributes = int (*)(Display*, Window, XWindowAttributes*);
  const auto getAttributes = x11.Find<GetWindowAttributes>("XGetWindowAttributes");
  XWindowAttributes attributes{};
  // Xlib returns zero here on failure; width and height are then left as the caller had them.
  if (getAttributes == nullptr || getAttributes(x11.XDisplay(), x11.XWindow(), &attributes) == 0) return false;
  width = attributes.width;
  height = attributes.height;
  return true;
}

#else

bool X11WindowSize(SDL_Window*, int&, int&) { return false; }

#endif

}  // namespace platform::sdl
