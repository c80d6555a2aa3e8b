/*
 * Writes an output so that a regular file at its destination is replaced only by a finished one.
 * Bytes gather in a buffer, go to a temporary in the destination's folder, and a commit gives that
 * temporary its final name. Descriptors, devices and pipes have nothing to rename and are fed
 * directly. The order is Open or OpenInFolder, Write as often as needed, then Commit or
 * CommitAsNew; without a commit the destructor removes the temporary. The first failure is kept
 * and reported by the commit.
 */
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include "platform/quoted_text.h"

namespace platform {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// Limits the search for a free temporary name; after that many taken names the open fails with
// EEXIST.
constexpr int kTemporaryAttempts = 100;
// The temporary's name starts with the destination's, cut so that the whole
// stays well inside a file system's limit on a name.
constexpr std::size_t kTemporaryNamePrefix = 100;

// The names that stand for a descriptor the program already holds, so that
// "--hashes /dev/stdout >>log" appends to log rather than replacing it.
bool DescriptorNamed(const std::string& path, int& descriptor) {
  descriptor = -1;
  if (path == "/dev/stdin") descriptor = 0;
  if (path == "/dev/stdout") descriptor = 1;
  if (path == "/dev/stderr") descriptor = 2;
  if (descriptor >= 0) return true;
  for (const std::string_view prefix : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
    // The bare prefix, with no number after it, is not a descriptor name.
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
    const char* first = path.data() + prefix.size();
    const char* last = path.data() + path.size();
    const auto result = std::from_chars(first, last, descriptor);
    // The number must fill the rest of the path: "/dev/fd/3" gives 3, while "/dev/fd/3x" is
    // treated as an ordinary path.
    if (result.ec == std::errc() && result.ptr == last && descriptor >= 0) return true;
    descriptor = -1;
    return false;
  }
  return false;
}

OutputFile::FileId IdOf(const struct stat& status) { return {status.st_dev, status.st_ino, true}; }

std::string SystemReason(int error) { return std::strerror(error); }

// realpath allocates its result with malloc, so it must go back through free.
struct FreeDeleter {
  void operator()(char* text) const { std::free(text); }
};

}  // namespace

OutputFile::~OutputFile() { Abandon(); }

OutputFile::OutputFile(OutputFile&& other) noexcept { *this = std::move(other); }

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this == &other) return *this;
  // Whatever this object had open is closed, and its temporary removed, before the new state
  // arrives.
  Abandon();
  path_ = std::move(other.path_);
  folder_ = std::move(other.folder_);
  name_ = std::move(other.name_);
  // Exchanged rather than moved, because a moved-from string may still hold its text. The other
  // object's destructor would then unlink the temporary that now belongs here, just as a
  // descriptor left behind would be closed.
  temporary_ = std::exchange(other.temporary_, std::string());
  descriptor_ = std::exchange(other.descriptor_, -1);
  replacesExisting_ = other.replacesExisting_;
  existingMode_ = other.existingMode_;
  folderId_ = other.folderId_;
  fileId_ = other.fileId_;
  characterDevice_ = other.characterDevice_;
  buffer_ = std::move(other.buffer_);
  failure_ = std::move(other.failure_);
  return *this;
}

// Picks one of two ways: a named descriptor, device or pipe is opened as a stream, while a regular
// or new file goes through OpenTemporary. On failure `error` is set and nothing stays open.
bool OutputFile::Open(const std::string& path, std::string& error) {
  Abandon();
  failure_.clear();
  path_ = path;
  // The reason is passed in by value, so the calls made in Release cannot change the errno being
  // reported.
  auto refuse = [&](int reason) {
    error = "cannot write " + Escaped(path_) + ": " + SystemReason(reason);
    Release();
    return false;
  };

  int named = -1;
  if (DescriptorNamed(path, named)) {
    // Works on a duplicate, so closing this file leaves the program's own descriptor open. Both
    // share one file offset and the append setting.
    descriptor_ = fcntl(named, F_DUPFD_CLOEXEC, 0);
    if (descriptor_ < 0) return refuse(errno);
  } else {
    struct stat existing {};
    std::string destination = path;
    if (stat(path.c_str(), &existing) == 0) {
      if (S_ISDIR(existing.st_mode)) return refuse(EISDIR);
      if (!S_ISREG(existing.st_mode)) {
        // A device or a pipe: there is nothing to replace, only a stream to feed.
        descriptor_ = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (descriptor_ < 0) return refuse(errno);
      } else {
        // Through a link the file it leads to is replaced, and the link kept.
        const std::unique_ptr<char, FreeDeleter> real(realpath(path.c_str(), nullptr));
        if (!real) return refuse(errno);
        destination = real.get();
        replacesExisting_ = true;
        // Keeps the permission, set-id and sticky bits and drops the file type; OpenTemporary
        // gives them to the new file.
        existingMode_ = existing.st_mode & 07777;
        fileId_ = IdOf(existing);
      }
    } else if (errno != ENOENT) {
      return refuse(errno);
    }
    if (descriptor_ < 0) {
      const std::filesystem::path where(destination);
      name_ = where.filename().string();
      // A path ending in a slash has an empty last part and names a folder, even one that does not
      // exist.
      if (name_.empty() || name_ == "." || name_ == "..") return refuse(EISDIR);
      // A bare name such as "log.txt" has no parent and belongs in the current folder.
      return OpenTemporary(where.has_parent_path() ? where.parent_path().string() : ".", error);
    }
  }
  // Only streams get here; their identity comes from the open descriptor itself.
  struct stat opened {};
  if (fstat(descriptor_, &opened) != 0) return refuse(errno);
  fileId_ = IdOf(opened);
  characterDevice_ = S_ISCHR(opened.st_mode);
  return true;
}

// Opens a file whose name is not yet chosen; CommitAsNew supplies it at the end.
bool OutputFile::OpenInFolder(const std::string& folder, std::string& error) {
  Abandon();
  failure_.clear();
  path_ = folder;
  return OpenTemporary(folder, error);
}

// The temporary lies in the destination's own folder because a rename cannot cross file systems.
bool OutputFile::OpenTemporary(const std::string& folder, std::string& error) {
  folder_ = folder;
  auto refuse = [&](int reason) {
    error = "cannot write " + Escaped(path_) + ": " + SystemReason(reason);
    Release();
    return false;
  };
  struct stat status {};
  if (stat(folder_.c_str(), &status) != 0) return refuse(errno);
  if (!S_ISDIR(status.st_mode)) return refuse(ENOTDIR);
  folderId_ = IdOf(status);

  // For "out/run.png" and process 42 the first candidate is "out/.run.png.42-0.part".
  const std::string stem = folder_ + "/." + name_.substr(0, kTemporaryNamePrefix) + "." + std::to_string(getpid());
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    const std::string candidate = stem + "-" + std::to_string(attempt) + ".part";
    // O_EXCL makes the open fail if the name exists, even as a link, so no other file is
    // overwritten. The mode 0666 is reduced by the umask.
    descriptor_ = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor_ >= 0) {
      temporary_ = candidate;
      break;
    }
    // Only a taken name is worth another attempt; a full disk or a forbidden folder would fail the
    // same way each time.
    if (errno != EEXIST) return refuse(errno);
  }
  if (descriptor_ < 0) return refuse(EEXIST);
  // A file replaced keeps its permissions: a private file stays private.
  if (replacesExisting_ && fchmod(descriptor_, existingMode_) != 0) return refuse(errno);
  return true;
}

bool OutputFile::Fail(const std::string& what) {
  // Read first, since building the message may change errno.
  const int reason = errno;
  // Later errors are often consequences of the first, so the first message stays.
  if (failure_.empty()) failure_ = what + " " + Escaped(path_) + ": " + SystemReason(reason);
  buffer_.clear();
  return false;
}

// True means the bytes were accepted, not that they were written; an error may appear only at a
// later Flush or at the commit.
bool OutputFile::Write(std::string_view bytes) {
  if (Failed() || descriptor_ < 0) return false;
  buffer_.append(bytes);
  return buffer_.size() < kBufferSize || Flush();
}

bool OutputFile::Flush() {
  if (Failed() || descriptor_ < 0) return false;
  std::size_t written = 0;
  // write may take only part of the bytes, so the loop goes on from where it stopped; an
  // interrupted call is simply repeated.
  while (written < buffer_.size()) {
    const ssize_t count = ::write(descriptor_, buffer_.data() + written, buffer_.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      // A count of 0 sets no errno, and Fail needs a reason to report.
      if (count == 0) errno = EIO;
      return Fail("cannot write");
    }
    written += static_cast<std::size_t>(count);
  }
  buffer_.clear();
  return true;
}

// The shared first half of both commits: flush, sync and close. On failure the temporary is gone
// and `error` holds the first message, which Abandon leaves in place.
bool OutputFile::FinishWriting(std::string& error) {
  if (descriptor_ < 0 && !Failed()) {
    // Committing a file that was never opened reports a bad descriptor, as Fail takes its reason
    // from errno.
    errno = EBADF;
    Fail("cannot write");
  }
  if (Flush()) {
    // The bytes reach the disk before the name does, so that a crash cannot
    // leave an empty file where a good one stood.
    if (!temporary_.empty() && fsync(descriptor_) != 0) Fail("cannot write");
    // Linux frees the descriptor even when close is interrupted.
    if (close(std::exchange(descriptor_, -1)) != 0 && errno != EINTR && !Failed()) Fail("cannot write");
  }
  if (!Failed()) return true;
  error = failure_;
  Abandon();
  return false;
}

bool OutputFile::Commit(std::string& error) {
  if (!FinishWriting(error)) return false;
  // A stream has no temporary, and its bytes are already delivered.
  if (temporary_.empty()) return true;
  // The rename replaces an existing file in one step, so a reader finds either the old file or the
  // complete new one.
  if (std::rename(temporary_.c_str(), (folder_ + "/" + name_).c_str()) != 0) {
    Fail("cannot write");
    error = failure_;
    Abandon();
    return false;
  }
  // Cleared so that Release does not try to unlink a name that is no longer this object's.
  temporary_.clear();
  return true;
}

// Tries nameFor(1) to nameFor(count) and keeps the first name that is free. The attempt to claim a
// name is also the test for it, so a file created by another program in between is not
// overwritten. It needs the temporary that OpenInFolder makes.
bool OutputFile::CommitAsNew(const std::function<std::string(int)>& nameFor, int count, std::string& placed,
                             std::string& error) {
  if (!FinishWriting(error)) return false;
  for (int number = 1; number <= count; ++number) {
    const std::string name = nameFor(number);
    const std::string target = folder_ + "/" + name;
    // Neither call follows a link at the target, and neither replaces anything.
#if defined(__EMSCRIPTEN__)
    // The browser build's C library has no renameat2: the link below serves.
    errno = ENOSYS;
    int result = -1;
#else
    int result = renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
#endif
    // EINVAL comes from a file system that lacks the no-replace flag, ENOSYS from a system without
    // the call. A hard link also fails with EEXIST on a taken name, so the test below serves both.
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
      result = link(temporary_.c_str(), target.c_str());
      if (result == 0) unlink(temporary_.c_str());
    }
    if (result == 0) {
      temporary_.clear();
      placed = name;
      path_ = target;
      return true;
    }
    if (errno != EEXIST) {
      // Makes the message name the target that failed rather than the folder.
      path_ = target;
      Fail("cannot write");
      error = failure_;
      Abandon();
      return false;
    }
  }
  error = nameFor(1) + " to " + nameFor(count) + " all exist";
  Abandon();
  return false;
}

// Buffered bytes are dropped, not written: a stream gets its last bytes only through Flush or a
// commit.
void OutputFile::Release() {
  if (descriptor_ >= 0) close(std::exchange(descriptor_, -1));
  if (!temporary_.empty()) unlink(std::exchange(temporary_, std::string()).c_str());
  buffer_.clear();
}

void OutputFile::Abandon() {
  Release();
  folder_.clear();
  name_.clear();
  replacesExisting_ = false;
  existingMode_ = 0;
  folderId_ = {};
  fileId_ = {};
  characterDevice_ = false;
}

// Tells whether two outputs would end in one file. Identity by device and inode finds it under
// different names; two new files have no inode to compare yet, so they match by folder and name.
// Character devices, such as a terminal, can be shared.
bool OutputFile::SameDestination(const OutputFile& other) const {
  if (characterDevice_ || other.characterDevice_) return false;
  if (fileId_.known && fileId_ == other.fileId_) return true;
  return !name_.empty() && folderId_.known && folderId_ == other.folderId_ && name_ == other.name_;
}

// Matches only a destination that existed when it was opened; a new file has no known identity and
// gives false.
bool OutputFile::IsDestinationOf(const std::string& path) const {
  if (characterDevice_ || !fileId_.known) return false;
  struct stat status {};
  int named = -1;
  const int result = DescriptorNamed(path, named) ? fstat(named, &status) : stat(path.c_str(), &status);
  return result == 0 && !S_ISCHR(status.st_mode) && IdOf(status) == fileId_;
}

}  // namespace platform
