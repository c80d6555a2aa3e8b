#pragma once
// The words on the screen, for a screen reader beside the picture: in the
// text mode every row of cells, in the graphics mode the status line, read
// back from its glyphs on the displayed page.

#include <string>

#include "machine/display.h"

namespace platform::web {

// The rows that hold text, their trailing blanks cut, one a line. A
// graphics status line with anything on it but glyphs (stars, lines) reads
// as nothing at all rather than as guesses.
std::string ScreenText(const Display& display);

}  // namespace platform::web
