#pragma once
// The viewer's icon in the sizes the desktop is given: the same pictures as
// the installed icon files, which tools/make_icon makes at build time from
// the program's first picture of the carpet (viewer_icons.cpp, in the build).

#include <span>

#include "host/sdl/desktop_hints.h"

namespace app {

std::span<const platform::sdl::WindowIcon> ViewerIcons();

}  // namespace app
