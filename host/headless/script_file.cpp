#include "host/headless/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/owned_descriptor.h"
#include "host/quoted_text.h"

namespace platform {
namespace {

constexpr std::size_t kChunkSize = 64 * 1024;
// A source of unknown length is kept in blocks of this size and joined once
// it has ended: a string that doubled as it grew would hold up to twice the
// bound, and its last copy both buffers at once.
constexpr std::size_t kBlockSize = 1024 * 1024;

// The newlines of bytes, eight at a time.
std::size_t CountNewlines(const char* bytes, std::size_t count) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FF;
  std::size_t newlines = 0;
  std::size_t at = 0;
  while (count - at >= 8) {
    // Each byte of sums counts the newlines of its place, so at most 255 words a round.
    std::uint64_t sums = 0;
    for (int words = 0; words < 255 && count - at >= 8; ++words, at += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + at, sizeof word);
      const std::uint64_t x = word ^ (kOnes * '\n');
      // The high bit of every byte that was a newline; no carry crosses a byte.
      sums += (~(((x & ~kHighBits) + ~kHighBits) | x) & kHighBits) >> 7;
    }
    const std::uint64_t pairs = (sums & kEvenBytes) + ((sums >> 8) & kEvenBytes);
    newlines += static_cast<std::size_t>((pairs * 0x0001000100010001) >> 48);
  }
  for (; at < count; ++at) newlines += bytes[at] == '\n' ? 1 : 0;
  return newlines;
}

// Follows the lines through the chunks as they come, so that a line is
// refused the moment it passes the limit, wherever the chunks cut it.
class LineWatch {
 public:
  // A line that starts and ends inside one chunk is shorter than the chunk:
  // only the lines that cross a chunk's ends are measured.
  static_assert(kChunkSize <= kScriptLineLimit + 1, "a line within one chunk is within the limit");

  // False once a line of the bytes so far is longer than the limit.
  bool Take(const char* bytes, std::size_t count) {
    const char* end = bytes + count;
    const void* found = std::memchr(bytes, '\n', count);
    if (found == nullptr) {
      openLength_ += count;
      return openLength_ <= kScriptLineLimit;
    }
    const char* first = static_cast<const char*>(found);
    openLength_ += static_cast<std::size_t>(first - bytes);
    if (openLength_ > kScriptLineLimit) return false;
    const char* last = end - 1;
    while (*last != '\n') --last;
    linesEnded_ += CountNewlines(first, static_cast<std::size_t>(last + 1 - first));
    openLength_ = static_cast<std::size_t>(end - (last + 1));
    return true;
  }
  // The number of the line being read, from 1.
  std::size_t LineNumber() const { return linesEnded_ + 1; }

 private:
  std::size_t openLength_ = 0;  // bytes of the line that has not ended yet
  std::size_t linesEnded_ = 0;
};

// The bytes read so far, in blocks that are never copied while reading goes
// on. A regular file's first block is its whole size.
class Blocks {
 public:
  explicit Blocks(std::size_t firstBlockSize) { Start(firstBlockSize); }

  void Append(const char* bytes, std::size_t count) {
    std::string& last = blocks_.back();
    if (last.capacity() - last.size() < count) Start(std::max(kBlockSize, count));
    blocks_.back().append(bytes, count);
    size_ += count;
  }
  std::size_t Size() const { return size_; }

  // Joined, each block let go as soon as it is copied.
  std::string Joined() {
    if (blocks_.size() == 1) return std::move(blocks_.front());
    std::string text;
    text.reserve(size_);
    for (std::string& block : blocks_) {
      text.append(block);
      std::string().swap(block);
    }
    return text;
  }

 private:
  void Start(std::size_t capacity) {
    blocks_.emplace_back();
    blocks_.back().reserve(capacity);
  }

  std::vector<std::string> blocks_;
  std::size_t size_ = 0;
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
  const OwnedDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) return fail(errno);
  struct stat status {};
  if (fstat(file.Get(), &status) != 0) return fail(errno);
  if (S_ISDIR(status.st_mode)) return fail(EISDIR);
  auto tooLong = [&] {
    error = named + " is longer than " + std::to_string(kScriptByteLimit >> 30) + " GiB";
    return false;
  };
  const bool regular = S_ISREG(status.st_mode);
  if (regular && static_cast<std::size_t>(status.st_size) > kScriptByteLimit) return tooLong();

  if (regular) expect(static_cast<std::size_t>(status.st_size));
  LineWatch lines;
  // Read into a buffer left unfilled, and only what came is kept: a script
  // is mostly a few lines, and memory the program writes for nothing costs
  // its start a page fault for every page.
  const std::unique_ptr<char[]> chunk(new char[kChunkSize]);
  std::size_t taken = 0;
  for (;;) {
    const ssize_t count = read(file.Get(), chunk.get(), kChunkSize);
    if (count < 0) return fail(errno);
    if (count == 0) return true;
    const auto size = static_cast<std::size_t>(count);
    // Refused before the bytes are kept: no more than the bound is ever held.
    if (taken + size > kScriptByteLimit) return tooLong();
    if (!lines.Take(chunk.get(), size)) {
      error = named + ", line " + std::to_string(lines.LineNumber()) + ": longer than " +
              std::to_string(kScriptLineLimit / 1024) + " KiB";
      return false;
    }
    take(chunk.get(), size);
    taken += size;
  }
}

}  // namespace

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
  text.clear();
  std::optional<Blocks> blocks;
  const bool read = ReadScriptChunks(
      path, [&](std::size_t size) { blocks.emplace(size); },
      [&](const char* bytes, std::size_t count) {
        if (!blocks) blocks.emplace(kBlockSize);
        blocks->Append(bytes, count);
      },
      error);
  if (read && blocks) text = blocks->Joined();
  return read;
}

bool ReadScriptFile(const std::string& path, ScriptParser& parser, std::string& error) {
  return ReadScriptChunks(
      path, [&](std::size_t size) { parser.ExpectBytes(size); },
      [&](const char* bytes, std::size_t count) { parser.Take(std::string_view(bytes, count)); }, error);
}

}  // namespace platform
