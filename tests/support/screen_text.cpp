/*
 * Recognises text by comparing pixels with glyph shapes, ignoring which colour the ink has; the
 * text-mode reader takes stored characters instead. Rows and columns count from 1 for callers and
 * are turned into offsets from 0 here.
 */
#include "tests/support/screen_text.h"

#include "machine/font.h"

namespace testing_support {
namespace {

using platform::Display;

bool CellMatches(const Display::Page& page, int row, int column, const platform::Glyph& glyph) {
  for (int line = 0; line < Display::kCellHeight; ++line) {
    const std::uint8_t* pixel =
        page.data() + ((row - 1) * Display::kCellHeight + line) * Display::kWidth + (column - 1) * Display::kCellWidth;
    for (int bit = 0; bit < Display::kCellWidth; ++bit) {
      const bool ink = pixel[bit] != 0;
      // The glyph's highest bit is the leftmost pixel. Ink and background must both agree, so a
      // stray pixel spoils the match.
      const bool wanted = (glyph[static_cast<std::size_t>(line)] & (0x80u >> bit)) != 0;
      if (ink != wanted) return false;
    }
  }
  return true;
}

std::string TrimRight(std::string text) {
  // For text of blanks alone the search gives npos, and npos + 1 wraps to 0, so everything is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

std::string ReadPageRow(const Display& display, int page, int row) {
  const Display::Page& pixels = display.PagePixels(page);
  std::string text;
  for (int column = 1; column <= Display::kTextColumns; ++column) {
    char found = '?';
    // Tries printable ASCII upwards; if two glyphs look alike, the lower code wins.
    for (int code = 32; code < 127; ++code) {
      if (CellMatches(pixels, row, column, platform::GlyphFor(static_cast<unsigned char>(code)))) {
        found = static_cast<char>(code);
        break;
      }
    }
    text.push_back(found);
  }
  return TrimRight(text);
}

int CellInk(const Display& display, int page, int row, int column) {
  const Display::Page& pixels = display.PagePixels(page);
  for (int line = 0; line < Display::kCellHeight; ++line) {
    for (int bit = 0; bit < Display::kCellWidth; ++bit) {
      const std::uint8_t pixel = pixels[static_cast<std::size_t>(
          ((row - 1) * Display::kCellHeight + line) * Display::kWidth + (column - 1) * Display::kCellWidth + bit)];
      // The first inked pixel from the top left decides, even if the cell holds several colours.
      if (pixel != 0) return pixel;
    }
  }
  return 0;
}

std::string ReadTextRow(const Display& display, int row) {
  std::string text;
  for (int column = 0; column < Display::kTextColumns; ++column) {
    text.push_back(display.Text()[static_cast<std::size_t>((row - 1) * Display::kTextColumns + column)].character);
  }
  return TrimRight(text);
}

}  // namespace testing_support
