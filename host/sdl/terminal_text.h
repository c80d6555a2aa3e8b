#pragma once
// The 80 x 25 text screen as DOS left it behind when a program ended: written
// to standard output when the run ends in text mode, so that a message like
// the no-mouse exit's stays readable after the window closes.

#include <string>

#include "machine/display.h"

namespace platform::sdl {

// One line per text row, trailing blanks trimmed, trailing empty rows dropped;
// an empty text for a blank screen.
std::string TerminalText(const Display::TextScreen& screen);

}  // namespace platform::sdl
