/*
 * Turns the state of the display into one picture of colour indices. ScreenOf is the centre: in
 * graphics mode it hands back the displayed page itself, otherwise it draws the text cells into
 * the caller's scratch picture. Both RenderScreen forms build on it and end with a picture the
 * caller owns.
 */
#include "machine/screen_picture.h"

#include "machine/font.h"

namespace platform {
namespace {

// RenderText steps through a cell by glyph rows, so a glyph of another height would leave gaps or
// run into the next cell.
static_assert(kGlyphRows == Display::kCellHeight);

// Each cell is its glyph in the cell's foreground on the cell's background,
// as the adapter's character generator paints it.
void RenderText(const Display::TextScreen& text, ScreenPicture& picture) {
  for (int row = 0; row < Display::kTextRows; ++row) {
    for (int column = 0; column < Display::kTextColumns; ++column) {
      // Cells lie row by row: row 2, column 3 is cell 2 * 80 + 3 = 163.
      const TextCell& cell = text[static_cast<std::size_t>(row * Display::kTextColumns + column)];
      // Plain char may be signed; without the cast, codes from 128 up could become negative.
      const Glyph& glyph = GlyphFor(static_cast<unsigned char>(cell.character));
      for (int line = 0; line < kGlyphRows; ++line) {
        const unsigned bits = glyph[static_cast<std::size_t>(line)];
        std::uint8_t* pixel =
            picture.data() + (row * Display::kCellHeight + line) * Display::kWidth + column * Display::kCellWidth;
        for (int bit = 0; bit < Display::kCellWidth; ++bit) {
          // The top bit is the leftmost pixel: a glyph byte of C0h paints the first two pixels in
          // the foreground.
          pixel[bit] = (bits & (0x80u >> bit)) ? cell.foreground : cell.background;
        }
      }
    }
  }
}

}  // namespace

// The result refers to the display's own page or to `scratch`, so it lasts no longer than they do,
// and a page drawn on later changes under it.
const ScreenPicture& ScreenOf(const Display& display, ScreenPicture& scratch) {
  if (display.Mode() == ScreenMode::Graphics) return display.PagePixels(display.DisplayedPage());
  RenderText(display.Text(), scratch);
  return scratch;
}

void RenderScreen(const Display& display, ScreenPicture& picture) {
  const ScreenPicture& shown = ScreenOf(display, picture);
  // In text mode the picture was drawn in place, and only a graphics page still needs copying.
  if (&shown != &picture) picture = shown;
}

ScreenPicture RenderScreen(const Display& display) {
  ScreenPicture picture;
  RenderScreen(display, picture);
  return picture;
}

}  // namespace platform
