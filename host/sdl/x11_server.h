#pragma once
// What the X server says of itself that decides how the window starts,
// asked through the X library SDL itself loads: the program links none.

#include <SDL.h>

#include <optional>

namespace platform::sdl {

// Each answer is nullopt where there is no X server to ask.
//
// Whether the X server of $DISPLAY lets OpenGL draw on a graphics card
// (DRI2 or DRI3). Without either, OpenGL can only be emulated on the
// processor. Asked on a connection of its own, before SDL starts.
std::optional<bool> X11ServerRendersOnACard();

// Whether a window manager runs on the window's X server: one that follows
// the desktop conventions names its window on the root window
// (_NET_SUPPORTING_WM_CHECK). Without it no frame will ever come.
std::optional<bool> X11WindowManagerRuns(SDL_Window* window);

}  // namespace platform::sdl
