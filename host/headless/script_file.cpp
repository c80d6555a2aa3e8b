#include "host/headless/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "host/quoted_text.h"

namespace platform {
namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return descriptor_; }

 private:
  int descriptor_;
};

// Eight bytes at a time: a byte that is a newline becomes 0 in x ^ newlines,
// and each 0 byte sets the top bit of its byte in zeros, exactly.
std::size_t NewlinesIn(const char* bytes, std::size_t count) {
  constexpr std::uint64_t kNewlines = 0x0A0A0A0A0A0A0A0Au, kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  std::size_t found = 0, at = 0;
  for (; at + 8 <= count; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + at, 8);
    const std::uint64_t x = word ^ kNewlines;
    const std::uint64_t zeros = ~(((x & kLow7) + kLow7) | x | kLow7);
    found += static_cast<std::size_t>(((zeros >> 7) * kOnes) >> 56);
  }
  for (; at < count; ++at) found += bytes[at] == '\n' ? 1 : 0;
  return found;
}

// Follows the lines through the chunks: the length of the one still open,
// which may go on in the next chunk, and how many have ended.
struct LineWatch {
  std::size_t openLength = 0;
  std::size_t ended = 0;

  void Take(const char* bytes, std::size_t count) {
    const std::string_view chunk(bytes, count);
    const std::size_t last = chunk.rfind('\n');
    if (last == std::string_view::npos) {
      openLength += count;
      return;
    }
    ended += NewlinesIn(bytes, count);
    openLength = count - last - 1;
  }
};

// Reads the file chunk by chunk into take(bytes, count), having told
// expect(size) the size of a regular file first.
template <typename Expect, typename Take>
bool ReadScriptChunks(const std::string& path, Expect expect, Take take, std::string& error) {
  const std::string named = "the script " + Escaped(path);
  auto fail = [&](int reason) {
    error = "cannot read " + named + ": " + std::strerror(reason);
    return false;
  };
  const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) return fail(errno);
  struct stat status {};
  if (fstat(file.Get(), &status) != 0) return fail(errno);
  if (S_ISDIR(status.st_mode)) return fail(EISDIR);
  const std::string tooLong = named + " is longer than " + std::to_string(kScriptByteLimit >> 30) + " GiB";
  if (S_ISREG(status.st_mode) && static_cast<std::size_t>(status.st_size) > kScriptByteLimit) {
    error = tooLong;
    return false;
  }

  if (S_ISREG(status.st_mode)) expect(static_cast<std::size_t>(status.st_size));
  // Read into a buffer left unfilled, and only what came is kept: a script
  // is mostly a few lines, and memory the program writes for nothing costs
  // its start a page fault for every page.
  const std::unique_ptr<char[]> chunk(new char[kChunkSize]);
  std::size_t size = 0;
  LineWatch lines;
  for (;;) {
    const ssize_t count = read(file.Get(), chunk.get(), kChunkSize);
    if (count < 0) return fail(errno);
    if (count == 0) return true;
    size += static_cast<std::size_t>(count);
    if (size > kScriptByteLimit) {
      error = tooLong;
      return false;
    }
    lines.Take(chunk.get(), static_cast<std::size_t>(count));
    if (lines.openLength > kScriptLineLimit) {
      error = named + ", line " + std::to_string(lines.ended + 1) + ": longer than " +
              std::to_string(kScriptLineLimit / 1024) + " KiB";
      return false;
    }
    take(chunk.get(), static_cast<std::size_t>(count));
  }
}

}  // namespace

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
  text.clear();
  const bool read = ReadScriptChunks(
      path, [&](std::size_t size) { text.reserve(size); },
      [&](const char* bytes, std::size_t count) { text.append(bytes, count); }, error);
  if (!read) text.clear();
  return read;
}

bool ReadScriptFile(const std::string& path, ScriptParser& parser, std::string& error) {
  return ReadScriptChunks(
      path, [&](std::size_t size) { parser.ExpectBytes(size); },
      [&](const char* bytes, std::size_t count) { parser.Take(std::string_view(bytes, count)); }, error);
}

}  // namespace platform
