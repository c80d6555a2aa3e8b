#pragma once
// A small text file the window reads at its start (the user's folder names,
// its own settings), read whole and never waited for.

#include <cstddef>
#include <functional>
#include <string>

namespace platform::sdl {

struct TextFileRead {
  enum class Outcome { Read, Missing, Failed };
  Outcome outcome = Outcome::Missing;
  std::string text;    // when Read
  std::string reason;  // when Failed: the system's reason, or why the file is refused
};

// Reads the regular file at path, at most limitBytes of it; a larger file,
// or anything but a regular file (a folder, a FIFO that would hold the start,
// a device), fails with the reason. Missing when the file, or a folder on
// its path, is not there.
TextFileRead ReadTextFile(const std::string& path, std::size_t limitBytes);

// How a reader of such files is handed in, so that tests can give the text.
using TextFileReader = std::function<TextFileRead(const std::string& path)>;

}  // namespace platform::sdl
