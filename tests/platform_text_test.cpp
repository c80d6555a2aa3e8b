// The text cursor, writing with and without a line end, wrapping and scrolling.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "machine/display.h"
#include "machine/font.h"
#include "tests/support/screen_text.h"

namespace {

using platform::Display;
using testing_support::ReadPageRow;
using testing_support::ReadTextRow;

// Drives a Display through its text calls and checks it two ways: by the cursor it reports and by
// rows, pixels or cells read back. The cases of TextInBothModes each run once per mode on a fresh
// display, and Row hides which reader the mode needs. The later cases depend on one mode and look
// at single pixels or single cells. Rows and columns count from 1, while the pixel and cell arrays
// count from 0. The banner text is exactly one row of 80 characters, which puts the cursor at the
// edge where wrapping and line ends meet.
const std::string kEighty = std::string(11, ' ') + "KELMORANDITE  v1.0a" + std::string(50, '.');
// The title counts 19: twelve letters, two spaces and five characters of version. A longer title
// needs fewer dots, or the wrapping cases no longer start from a full row.
static_assert(80 == 11 + 19 + 50);

// The same behaviour in both modes; the text is read back off the screen.
class TextInBothModes : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) display.SetGraphicsMode();
  }
  // Both readers give a row without its trailing blanks, so an empty row reads as "". Graphics
  // text is read from page 0.
  std::string Row(int row) const { return GetParam() ? ReadPageRow(display, 0, row) : ReadTextRow(display, row); }
  Display display;
};

// The first text has 19 characters, so from column 1 the cursor ends at 20. The second has 20
// more, and its line end then moves to column 1 of row 4.
TEST_P(TextInBothModes, WritingStaysOnTheLineAndALineEndGoesToTheNextRow) {
  display.SetCursor(3, 1);
  display.Write("Loading Graphics...");
  EXPECT_EQ(display.CursorColumn(), 20);
  display.WriteLine("Please be patient...");
  EXPECT_EQ(Row(3), "Loading Graphics...Please be patient...");
  EXPECT_EQ(display.CursorRow(), 4);
  EXPECT_EQ(display.CursorColumn(), 1);
}

// The eight characters include a trailing blank: it moves the cursor to column 9 but is missing
// from the row read back. The earlier cursor position at row 9 must receive nothing.
TEST_P(TextInBothModes, WritingAtACellPlacesTheCursorThenWrites) {
  display.SetCursor(9, 9);
  display.WriteAt(2, 1, "row two ");
  EXPECT_EQ(Row(2), "row two");
  EXPECT_EQ(display.CursorRow(), 2);
  EXPECT_EQ(display.CursorColumn(), 9);
  EXPECT_EQ(Row(9), "");
}

// Filling column 80 must not move down by itself. If it did, the line end would add a second step
// and "next" would land on row 7.
TEST_P(TextInBothModes, AnEightyCharacterLineAndItsLineEndMakeOneRow) {
  display.SetCursor(5, 1);
  display.WriteLine(kEighty);
  EXPECT_EQ(display.CursorRow(), 6);
  EXPECT_EQ(display.CursorColumn(), 1);
  display.Write("next");
  EXPECT_EQ(Row(5), kEighty.substr(0, kEighty.find_last_not_of(' ') + 1));
  EXPECT_EQ(Row(6), "next");
  EXPECT_EQ(Row(7), "");
}

TEST_P(TextInBothModes, TheEightyFirstCharacterWrapsToTheNextRow) {
  display.SetCursor(5, 1);
  display.Write(kEighty);
  EXPECT_EQ(display.CursorRow(), 5);
  // The wrap is held back: after 80 characters the cursor still stands on column 80 of row 5. The
  // next character moves to row 6 first, is written in column 1 and leaves the cursor at 2.
  EXPECT_EQ(display.CursorColumn(), 80);
  display.Write("x");
  EXPECT_EQ(display.CursorRow(), 6);
  EXPECT_EQ(display.CursorColumn(), 2);
  EXPECT_EQ(Row(6), "x");
}

// Each row carries its own number, so a scroll by the wrong amount shows: row 2 must arrive at row
// 1, row 25 at row 24, and the last row must be blank.
TEST_P(TextInBothModes, ALineEndOnTheLastRowScrollsEverythingUpOneRow) {
  for (int row = 1; row <= 25; ++row) {
    display.SetCursor(row, 1);
    display.Write("row " + std::to_string(row));
  }
  display.WriteLine();
  EXPECT_EQ(display.CursorRow(), 25);
  EXPECT_EQ(display.CursorColumn(), 1);
  EXPECT_EQ(Row(1), "row 2");
  EXPECT_EQ(Row(24), "row 25");
  EXPECT_EQ(Row(25), "");
}

// The held wrap matters most here. Were the full row and its line end to scroll once each, "above"
// would go from row 24 to 22 instead of 23.
TEST_P(TextInBothModes, AFullLastRowWithItsLineEndScrollsOnce) {
  display.SetCursor(24, 1);
  display.Write("above");
  display.SetCursor(25, 1);
  display.WriteLine(kEighty);
  EXPECT_EQ(display.CursorRow(), 25);
  EXPECT_EQ(Row(23), "above");
  EXPECT_EQ(Row(24), kEighty.substr(0, kEighty.find_last_not_of(' ') + 1));
  EXPECT_EQ(Row(25), "");
}

INSTANTIATE_TEST_SUITE_P(Modes, TextInBothModes, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& row) { return row.param ? "Graphics" : "Text"; });

TEST(GraphicsText, FillsTheWholeCellWithTheGlyphInTheForegroundOnColour0) {
  Display display;
  display.SetGraphicsMode();
  // Colour 5 covers the first cell and the one to its right, so a 0 inside the glyph's cell proves
  // that Write painted the background too.
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 16; ++x) display.SetPixel({static_cast<float>(x), static_cast<float>(y)}, 5);
  }
  display.SetForeground(14);
  display.Write("A");
  const platform::Glyph& glyph = platform::GlyphFor('A');
  int ink = 0;
  for (int line = 0; line < Display::kCellHeight; ++line) {
    for (int bit = 0; bit < Display::kCellWidth; ++bit) {
      // The highest bit of a glyph line is its leftmost pixel: bit 0 tests 0x80 and bit 7 tests
      // 0x01.
      const bool set = (glyph[static_cast<std::size_t>(line)] & (0x80u >> bit)) != 0;
      EXPECT_EQ(display.PagePixels(0)[static_cast<std::size_t>(line * Display::kWidth + bit)], set ? 14 : 0);
      ink += set;
    }
  }
  EXPECT_GT(ink, 10);                      // a real letter, not a blank
  EXPECT_EQ(display.PagePixels(0)[8], 5);  // the next cell is untouched
}

TEST(TextModeText, TakesTheColoursOfTheMomentPerCell) {
  Display display;
  display.SetColours(15, 2);
  display.WriteLine(kEighty);
  display.SetColours(7, 0);
  display.Write("Inititializing Mouse...");
  // The banner fills cells 0 to 79, so 79 is its last cell and 80 is the first of row 2. Changing
  // the colours afterwards must leave the banner's cells at 15 on 2.
  const platform::TextCell& banner = display.Text()[79];
  EXPECT_EQ(banner.foreground, 15);
  EXPECT_EQ(banner.background, 2);
  const platform::TextCell& message = display.Text()[80];
  EXPECT_EQ(message.character, 'I');
  EXPECT_EQ(message.foreground, 7);
  EXPECT_EQ(message.background, 0);
}

// Background 1 in a blank cell shows that clearing uses the colours set last, not those "help" was
// written in.
TEST(TextModeText, ClearBlanksTheScreenInTheCurrentColoursAndHomesTheCursor) {
  Display display;
  display.Write("help");
  display.SetColours(7, 1);
  display.Clear();
  EXPECT_EQ(ReadTextRow(display, 1), "");
  EXPECT_EQ(display.Text()[0].background, 1);
  EXPECT_EQ(display.CursorRow(), 1);
  EXPECT_EQ(display.CursorColumn(), 1);
}

}  // namespace
