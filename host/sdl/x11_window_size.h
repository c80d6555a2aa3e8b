#pragma once
// The size a window really has on an X server, where SDL's own idea of it
// can be wrong.

#include <SDL.h>

namespace platform::sdl {

// The size a window really has on an X server. SDL keeps its own idea of a
// window's size, and where no window manager carries out a fullscreen
// request (a bare X server) that idea is the screen's size while the window
// has kept its own; the X server itself knows better.
//
// The window's size in pixels as the X server has it; false when the window
// is not on X11 (the size SDL reports is then the one to trust).
bool X11WindowSize(SDL_Window* window, int& width, int& height);

}  // namespace platform::sdl
