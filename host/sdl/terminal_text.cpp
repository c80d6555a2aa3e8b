#include "host/sdl/terminal_text.h"

namespace platform::sdl {

std::string TerminalText(const Display::TextScreen& screen) {
  std::string text;
  std::size_t keep = 0;  // length of text up to the last row with something on it
  for (int row = 0; row < Display::kTextRows; ++row) {
    std::string line;
    for (int column = 0; column < Display::kTextColumns; ++column) {
      const char c = screen[static_cast<std::size_t>(row * Display::kTextColumns + column)].character;
      // A terminal shows control codes as commands: they stand as blanks here.
      line.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
    if (!line.empty()) keep = text.size();
  }
  text.resize(keep);
  return text;
}

}  // namespace platform::sdl
