#pragma once
// What the monitor shows, as one 640 x 350 picture of colour indices: in the
// graphics mode the displayed page, in the text mode the 80 x 25 cells drawn
// with the glyph table. The window and the picture writer both show this.

#include <array>
#include <cstdint>

#include "machine/display.h"

namespace platform {

using ScreenPicture = std::array<std::uint8_t, Display::kWidth * Display::kHeight>;
static_assert(sizeof(ScreenPicture) == sizeof(Display::Page));

void RenderScreen(const Display& display, ScreenPicture& picture);
// The same without a copy where the display holds the picture: the displayed
// page itself in the graphics mode; the text screen made in `scratch`.
const ScreenPicture& ScreenOf(const Display& display, ScreenPicture& scratch);
ScreenPicture RenderScreen(const Display& display);

}  // namespace platform
