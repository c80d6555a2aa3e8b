/*
 * Opens the path, asks the open descriptor what kind of file it is, and gathers a regular file's
 * bytes in chunks until its end or until the limit is passed.
 */
#include "host/sdl/text_file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/owned_descriptor.h"

namespace platform::sdl {
namespace {

TextFileRead Failed(std::string reason) { return {TextFileRead::Outcome::Failed, {}, std::move(reason)}; }

}  // namespace

TextFileRead ReadTextFile(const std::string& path, std::size_t limitBytes) {
  // Without blocking: a FIFO put where the file should be must not hold the
  // start until someone writes into it.
  const OwnedDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0) {
    // ENOTDIR comes when a part of the path before its last name is not a folder; the empty
    // result's outcome is Missing.
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return Failed(std::strerror(errno));
  }
  struct stat status {};
  if (fstat(file.Get(), &status) != 0) return Failed(std::strerror(errno));
  if (S_ISDIR(status.st_mode)) return Failed(std::strerror(EISDIR));
  if (!S_ISREG(status.st_mode)) return Failed("not a regular file");
  TextFileRead read{TextFileRead::Outcome::Read, {}, {}};
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
    // A signal came before any byte was read: the same read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Failed(std::strerror(errno));
    if (got == 0) break;
    read.text.append(chunk, static_cast<std::size_t>(got));
    // Tested after the chunk is added, so a file of exactly limitBytes passes and the text
    // overshoots by at most one chunk.
    if (read.text.size() > limitBytes) return Failed("larger than " + std::to_string(limitBytes) + " bytes");
  }
  return read;
}

}  // namespace platform::sdl
