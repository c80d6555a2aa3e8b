#include "host/headless/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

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

// The length of the text's last line, which may go on in the next chunk.
std::size_t OpenLineLength(const std::string& text, std::size_t lineLength, std::size_t chunkStart) {
  const std::size_t newline = text.rfind('\n');
  if (newline == std::string::npos || newline < chunkStart) return lineLength + (text.size() - chunkStart);
  return text.size() - newline - 1;
}

}  // namespace

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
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

  text.clear();
  if (S_ISREG(status.st_mode)) text.reserve(static_cast<std::size_t>(status.st_size));
  // Read into a buffer left unfilled, and only what came is kept: a script
  // is mostly a few lines, and memory the program writes for nothing costs
  // its start a page fault for every page.
  const std::unique_ptr<char[]> chunk(new char[kChunkSize]);
  std::size_t lineLength = 0;
  for (;;) {
    const std::size_t start = text.size();
    const ssize_t count = read(file.Get(), chunk.get(), kChunkSize);
    if (count < 0) {
      const int reason = errno;
      text.clear();
      return fail(reason);
    }
    if (count == 0) return true;
    text.append(chunk.get(), static_cast<std::size_t>(count));
    if (text.size() > kScriptByteLimit) {
      text.clear();
      error = tooLong;
      return false;
    }
    lineLength = OpenLineLength(text, lineLength, start);
    if (lineLength > kScriptLineLimit) {
      const auto lineNumber = 1 + std::count(text.begin(), text.end(), '\n');
      text.clear();
      error = named + ", line " + std::to_string(lineNumber) + ": longer than " +
              std::to_string(kScriptLineLimit / 1024) + " KiB";
      return false;
    }
  }
}

}  // namespace platform
