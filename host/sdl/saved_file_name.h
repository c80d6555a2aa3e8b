#pragma once
// The names the window's own keys save under: kelmorandite-0001.png,
// kelmorandite-0001.mp4, ... in their folders, and where such a file then
// is, for the title and the terminal.

#include <string>
#include <string_view>

namespace platform::sdl {

// "kelmorandite-NNNN.<extension>", the number in four digits.
std::string NumberedFileName(int number, std::string_view extension);

// The file's absolute path, or the name as given where that cannot be had.
std::string WhereIs(const std::string& file);

}  // namespace platform::sdl
