#pragma once
// Reads text back off a graphics page by matching each 8 x 14 cell against
// the glyph table: what a person would read on the screen.

#include <string>

#include "machine/display.h"

namespace testing_support {

// The characters of one text row of a page (1 to 25), trailing blanks
// removed; a cell that matches no glyph reads as '?'.
std::string ReadPageRow(const platform::Display& display, int page, int row);
// The colour of the ink in a cell, or 0 for a blank cell.
int CellInk(const platform::Display& display, int page, int row, int column);
// One row of the text-mode screen, trailing blanks removed.
std::string ReadTextRow(const platform::Display& display, int row);

}  // namespace testing_support
