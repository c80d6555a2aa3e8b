/*
 * Reads the screen back as text. In the text mode the characters are taken straight from the
 * cells; otherwise the top glyph row of the displayed page is rebuilt cell by cell as bitmaps and
 * looked up in the font. Both ways end in AppendRow, which cuts trailing blanks and leaves empty
 * rows out.
 */
#include "host/web/screen_text.h"

#include <cstdint>
#include <optional>

#include "machine/font.h"

namespace platform::web {
namespace {

constexpr char kFirstPrintable = 0x20;
constexpr char kLastPrintable = 0x7E;

char Printable(char c) { return c >= kFirstPrintable && c <= kLastPrintable ? c : ' '; }

void AppendRow(std::string& text, std::string row) {
  // For a row of blanks the search gives npos, and npos + 1 wraps to 0, so the whole row goes.
  row.erase(row.find_last_not_of(' ') + 1);
  if (row.empty()) return;
  if (!text.empty()) text += '\n';
  text += row;
}

std::string TextRows(const Display& display) {
  std::string text;
  const Display::TextScreen& cells = display.Text();
  for (int row = 0; row < Display::kTextRows; ++row) {
    std::string line;
    for (int column = 0; column < Display::kTextColumns; ++column) {
      line += Printable(cells[static_cast<std::size_t>(row * Display::kTextColumns + column)].character);
    }
    AppendRow(text, std::move(line));
  }
  return text;
}

// The character whose glyph the cell at `column` of the top row shows, in
// one ink on black, as the adapter draws text in the graphics mode.
std::optional<char> CharacterInCell(const Display::Page& page, int column) {
  Glyph cell{};
  int ink = 0;
  for (int line = 0; line < kGlyphRows; ++line) {
    for (int x = 0; x < Display::kCellWidth; ++x) {
      const int pixel = page[static_cast<std::size_t>(line * Display::kWidth + column * Display::kCellWidth + x)];
      if (pixel == 0) continue;
      // A second colour in the cell means a picture, not a glyph.
      if (ink != 0 && pixel != ink) return std::nullopt;
      ink = pixel;
      // The leftmost pixel is the top bit: pixels 0 and 3 set give 0x90.
      cell[static_cast<std::size_t>(line)] |= static_cast<std::uint8_t>(0x80 >> x);
    }
  }
  if (ink == 0) return ' ';
  for (char c = kFirstPrintable + 1; c <= kLastPrintable; ++c) {
    if (GlyphFor(static_cast<unsigned char>(c)) == cell) return c;
  }
  return std::nullopt;
}

std::string StatusLine(const Display& display) {
  const Display::Page& page = display.PagePixels(display.DisplayedPage());
  std::string line;
  for (int column = 0; column < Display::kTextColumns; ++column) {
    const std::optional<char> c = CharacterInCell(page, column);
    // One unreadable cell drops the whole line.
    if (!c) return std::string();
    line += *c;
  }
  std::string text;
  AppendRow(text, std::move(line));
  return text;
}

}  // namespace

std::string ScreenText(const Display& display) {
  return display.Mode() == ScreenMode::Text ? TextRows(display) : StatusLine(display);
}

}  // namespace platform::web
