/*
 * Lets a file appear under its final name only once it is finished. Create makes an empty hidden
 * file beside the destination, Commit renames it into place, and the destructor removes what an
 * uncommitted attempt created. Without a claim, a file already at the destination stays untouched
 * until Commit replaces it.
 */
#include "platform/video/partial_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform::video {
namespace {

constexpr int kNameAttempts = 100;

// Keeps the slash, so that Folder and Name joined give the path again; a bare name has an empty
// folder.
std::string Folder(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  return path.substr(0, slash + 1);
}

std::string Name(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool PartialFile::Create(const std::string& destination, bool claim, std::string& error) {
  destination_ = destination;
  struct stat existing {};
  const bool exists = ::stat(destination.c_str(), &existing) == 0;
  if (Name(destination).empty() || (exists && S_ISDIR(existing.st_mode))) {
    error = "cannot write " + destination + ": it is a folder";
    return false;
  }
  // A device or a pipe would be replaced by the finished file, not written.
  if (exists && !S_ISREG(existing.st_mode)) {
    error = "cannot write " + destination + ": a video needs a regular file";
    return false;
  }
  // O_EXCL makes the check and the creation one step, so two programs cannot both claim the name.
  if (claim) {
    const int fd = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      nameTaken_ = errno == EEXIST;
      error = "cannot write " + destination + ": " + std::strerror(errno);
      return false;
    }
    // Set before the close, so that the destructor removes the placeholder even when closing
    // fails.
    claimed_ = true;
    if (::close(fd) != 0) {
      error = "cannot write " + destination + ": " + std::strerror(errno);
      return false;
    }
  }
  // For "out/a.mkv" in process 42 the first candidate is "out/.a.mkv.partial-42-0". Sharing the
  // destination's folder keeps the later rename within one file system.
  const std::string stem = Folder(destination) + "." + Name(destination) + ".partial-" + std::to_string(::getpid());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = stem + "-" + std::to_string(attempt);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      partial_ = candidate;
      if (::close(fd) != 0) {
        error = "cannot write " + destination + ": " + std::strerror(errno);
        return false;
      }
      return true;
    }
    // Only a taken name is worth another number; a missing folder or a full disk would fail the
    // same way again.
    if (errno != EEXIST) break;
  }
  error = "cannot write " + destination + ": " + std::strerror(errno);
  return false;
}

bool PartialFile::Commit(std::string& error) {
  if (std::rename(partial_.c_str(), destination_.c_str()) != 0) {
    error = "cannot write " + destination_ + ": " + std::strerror(errno);
    return false;
  }
  committed_ = true;
  return true;
}

PartialFile::~PartialFile() {
  // After a commit the destination is the finished file, which the claim's cleanup below would
  // delete.
  if (committed_) return;
  if (!partial_.empty()) std::remove(partial_.c_str());
  if (claimed_) std::remove(destination_.c_str());
}

}  // namespace platform::video
