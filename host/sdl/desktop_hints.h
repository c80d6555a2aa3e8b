#pragma once
// What the window tells the desktop before it is first shown: where it goes
// is the window manager's choice, and its icon comes in every size the
// program has.

#include <SDL.h>

#include <cstdint>
#include <span>

namespace platform::sdl {

struct WindowIcon {
  int size = 0;                                 // width and height in pixels
  std::span<const std::uint8_t> colourIndices;  // size x size default colours, rows from the top
};

// For a window made hidden, before it is shown. SDL asks for the position
// it was given as one the user chose, which a window manager must keep: a
// second window would open exactly on the first. On X11 that request is
// taken back and every icon goes into _NET_WM_ICON, from which the desktop
// picks the size it shows; elsewhere SDL is handed the largest icon alone.
void PrepareForDesktop(SDL_Window* window, std::span<const WindowIcon> icons);

}  // namespace platform::sdl
