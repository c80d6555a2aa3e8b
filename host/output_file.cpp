#include "host/output_file.h"

#include <dirent.h>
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

#include "host/host_process.h"
#include "host/quoted_text.h"

namespace platform {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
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
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
    const char* first = path.data() + prefix.size();
    const char* last = path.data() + path.size();
    const auto result = std::from_chars(first, last, descriptor);
    if (result.ec == std::errc() && result.ptr == last && descriptor >= 0) return true;
    descriptor = -1;
    return false;
  }
  return false;
}

OutputFile::FileId IdOf(const struct stat& status) { return {status.st_dev, status.st_ino, true}; }

std::string SystemReason(int error) { return std::strerror(error); }

struct FreeDeleter {
  void operator()(char* text) const { std::free(text); }
};

// The process id in a temporary's name ".NAME.PID-N.part", given the
// ".NAME." it starts with; 0 for any other name.
int TemporaryOwnerId(std::string_view name, std::string_view stem) {
  constexpr std::string_view kEnd = ".part";
  if (name.size() <= stem.size() + kEnd.size() || name.substr(0, stem.size()) != stem) return 0;
  if (name.substr(name.size() - kEnd.size()) != kEnd) return 0;
  const std::string_view middle = name.substr(stem.size(), name.size() - stem.size() - kEnd.size());
  int processId = 0;
  const auto dash = std::from_chars(middle.data(), middle.data() + middle.size(), processId);
  if (dash.ec != std::errc() || dash.ptr == middle.data() + middle.size() || *dash.ptr != '-') return 0;
  const char* const attempt = dash.ptr + 1;
  int number = 0;
  const auto end = std::from_chars(attempt, middle.data() + middle.size(), number);
  if (end.ec != std::errc() || end.ptr != middle.data() + middle.size() || attempt == end.ptr) return 0;
  return processId > 0 ? processId : 0;
}

// A run that was killed (SIGKILL, a second signal, a crash) leaves its
// temporary behind; enough of them would take every name a run may try, and
// the output could never be written again. So before a temporary is made,
// those of the same output are removed whose process is gone: regular files
// of this user's only, never a live run's, nor what another user left.
void RemoveStaleTemporaries(const std::string& folder, const std::string& stem) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
  if (!listing) return;
  const int ownId = CurrentProcessId();
  while (const dirent* entry = readdir(listing.get())) {
    const int ownerId = TemporaryOwnerId(entry->d_name, stem);
    if (ownerId == 0 || ownerId == ownId || ProcessRuns(ownerId)) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    if (status.st_uid != EffectiveUserId()) continue;
    unlink(path.c_str());
  }
}

}  // namespace

OutputFile::~OutputFile() { Abandon(); }

OutputFile::OutputFile(OutputFile&& other) noexcept { *this = std::move(other); }

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this == &other) return *this;
  Abandon();
  path_ = std::move(other.path_);
  folder_ = std::move(other.folder_);
  name_ = std::move(other.name_);
  temporary_ = std::exchange(other.temporary_, std::string());
  descriptor_ = std::exchange(other.descriptor_, -1);
  borrowed_ = std::exchange(other.borrowed_, false);
  replacesExisting_ = other.replacesExisting_;
  existingMode_ = other.existingMode_;
  placement_ = other.placement_;
  folderId_ = other.folderId_;
  fileId_ = other.fileId_;
  characterDevice_ = other.characterDevice_;
  buffer_ = std::move(other.buffer_);
  failure_ = std::move(other.failure_);
  return *this;
}

void OutputFile::Start(const std::string& path) {
  Abandon();
  failure_.clear();
  path_ = path;
}

bool OutputFile::Refuse(int reason, std::string& error) {
  error = "cannot write " + Escaped(path_) + ": " + SystemReason(reason);
  Release();
  return false;
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  Start(path);
  placement_ = Placement::Replace;
  int named = -1;
  if (DescriptorNamed(path, named)) {
#if defined(__EMSCRIPTEN__)
    // The browser build's C library can neither duplicate nor look at the
    // descriptors it was started with: the descriptor itself is written,
    // and left open.
    if (fcntl(named, F_GETFD) < 0) return Refuse(errno, error);
    descriptor_ = named;
    borrowed_ = true;
    placement_ = Placement::InPlace;
    return true;
#else
    descriptor_ = fcntl(named, F_DUPFD_CLOEXEC, 0);
    if (descriptor_ < 0) return Refuse(errno, error);
    return WrittenInPlace(error);
#endif
  }
  struct stat existing {};
  if (stat(path.c_str(), &existing) != 0) {
    if (errno != ENOENT) return Refuse(errno, error);
    return OpenBeside(path, nullptr, error);
  }
  if (S_ISDIR(existing.st_mode)) return Refuse(EISDIR, error);
  if (S_ISREG(existing.st_mode)) return OpenBeside(path, &existing, error);
  // A device or a pipe: there is nothing to replace, only a stream to feed.
  descriptor_ = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor_ < 0) return Refuse(errno, error);
  return WrittenInPlace(error);
}

OutputFile::WriterOpen OutputFile::OpenForWriter(const std::string& path, bool mustBeNew, std::string& error) {
  Start(path);
  placement_ = Placement::ReplaceForWriter;
  auto refused = [&](WriterOpen result, int reason) {
    Refuse(reason, error);
    return result;
  };
  int named = -1;
  // A descriptor is written where it leads: there is no file of one's own to hand over.
  if (DescriptorNamed(path, named)) return refused(WriterOpen::NotARegularFile, ESPIPE);
  const std::string name = std::filesystem::path(path).filename().string();
  if (name.empty() || name == "." || name == "..") return refused(WriterOpen::Folder, EISDIR);
  if (mustBeNew) {
    // The name is only looked at now, and taken when the file is complete:
    // a run killed meanwhile leaves no empty file under it.
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0) return refused(WriterOpen::NameTaken, EEXIST);
    if (errno != ENOENT) return refused(WriterOpen::Failed, errno);
    placement_ = Placement::NewForWriter;
    return OpenBeside(path, nullptr, error) ? WriterOpen::Opened : WriterOpen::Failed;
  }
  struct stat existing {};
  if (stat(path.c_str(), &existing) != 0) {
    if (errno != ENOENT) return refused(WriterOpen::Failed, errno);
    return OpenBeside(path, nullptr, error) ? WriterOpen::Opened : WriterOpen::Failed;
  }
  if (S_ISDIR(existing.st_mode)) return refused(WriterOpen::Folder, EISDIR);
  if (!S_ISREG(existing.st_mode)) return refused(WriterOpen::NotARegularFile, ESPIPE);
  return OpenBeside(path, &existing, error) ? WriterOpen::Opened : WriterOpen::Failed;
}

// The destination is a regular file, or nothing yet: the bytes go to a
// temporary beside it.
bool OutputFile::OpenBeside(const std::string& destination, const struct stat* existing, std::string& error) {
  std::string real = destination;
  if (existing != nullptr) {
    // Through a link the file it leads to is replaced, and the link kept.
    const std::unique_ptr<char, FreeDeleter> resolved(realpath(destination.c_str(), nullptr));
    if (!resolved) return Refuse(errno, error);
    real = resolved.get();
    replacesExisting_ = true;
    // Only the permission bits: a file that was setuid or setgid must not
    // become a program of that owner's with what this run wrote into it.
    existingMode_ = existing->st_mode & 0777;
    fileId_ = IdOf(*existing);
  }
  const std::filesystem::path where(real);
  name_ = where.filename().string();
  if (name_.empty() || name_ == "." || name_ == "..") return Refuse(EISDIR, error);
  return OpenTemporary(where.has_parent_path() ? where.parent_path().string() : ".", error);
}

bool OutputFile::OpenInFolder(const std::string& folder, std::string& error) {
  Start(folder);
  placement_ = Placement::FirstFreeNumber;
  return OpenTemporary(folder, error);
}

bool OutputFile::OpenTemporary(const std::string& folder, std::string& error) {
  folder_ = folder;
  struct stat status {};
  if (stat(folder_.c_str(), &status) != 0) return Refuse(errno, error);
  if (!S_ISDIR(status.st_mode)) return Refuse(ENOTDIR, error);
  folderId_ = IdOf(status);

  // Built by appending: GCC 12 at -O3 takes "literal" + temporary for an
  // overlapping copy and warns (-Wrestrict) where there is none.
  std::string ownStem = ".";
  ownStem.append(name_, 0, kTemporaryNamePrefix);
  ownStem += '.';
  RemoveStaleTemporaries(folder_, ownStem);
  const std::string stem = folder_ + "/" + ownStem + std::to_string(CurrentProcessId());
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    const std::string candidate = stem + "-" + std::to_string(attempt) + ".part";
    descriptor_ = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor_ >= 0) {
      temporary_ = candidate;
      break;
    }
    if (errno != EEXIST) return Refuse(errno, error);
  }
  if (descriptor_ < 0) return Refuse(EEXIST, error);
  // A file replaced keeps its permissions: a private file stays private. A
  // writer opens the file again by name, so its owner may read and write it
  // until it is finished.
  const mode_t writing = existingMode_ | (FilledByWriter() ? S_IRUSR | S_IWUSR : 0);
  if (replacesExisting_ && fchmod(descriptor_, writing) != 0) return Refuse(errno, error);
  return true;
}

bool OutputFile::WrittenInPlace(std::string& error) {
  struct stat opened {};
  if (fstat(descriptor_, &opened) != 0) return Refuse(errno, error);
  fileId_ = IdOf(opened);
  characterDevice_ = S_ISCHR(opened.st_mode);
  placement_ = Placement::InPlace;
  return true;
}

std::string OutputFile::WriterPath() const { return "/proc/self/fd/" + std::to_string(descriptor_); }

bool OutputFile::Fail(const std::string& what) {
  const int reason = errno;
  if (failure_.empty()) failure_ = what + " " + Escaped(path_) + ": " + SystemReason(reason);
  buffer_.clear();
  return false;
}

bool OutputFile::Write(std::string_view bytes) {
  if (Failed() || descriptor_ < 0) return false;
  buffer_.append(bytes);
  return buffer_.size() < kBufferSize || Flush();
}

bool OutputFile::Flush() {
  if (Failed() || descriptor_ < 0) return false;
  std::size_t written = 0;
  while (written < buffer_.size()) {
    const ssize_t count = ::write(descriptor_, buffer_.data() + written, buffer_.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      if (count == 0) errno = EIO;
      return Fail("cannot write");
    }
    written += static_cast<std::size_t>(count);
  }
  buffer_.clear();
  return true;
}

bool OutputFile::FinishWriting(std::string& error) {
  if (descriptor_ < 0 && !Failed()) {
    errno = EBADF;
    Fail("cannot write");
  }
  if (Flush()) {
    // The bytes reach the disk before the name does, so that a crash cannot
    // leave an empty file where a good one stood.
    if (FilledByWriter() && replacesExisting_ && fchmod(descriptor_, existingMode_) != 0) Fail("cannot write");
    if (!temporary_.empty() && fsync(descriptor_) != 0) Fail("cannot write");
    // Linux frees the descriptor even when close is interrupted.
    if (CloseDescriptor() != 0 && errno != EINTR && !Failed()) Fail("cannot write");
  }
  if (!Failed()) return true;
  error = failure_;
  Abandon();
  return false;
}

bool OutputFile::Commit(std::string& error) {
  if (!FinishWriting(error)) return false;
  if (temporary_.empty()) return true;
  const std::string target = folder_ + "/" + name_;
  const int result = placement_ == Placement::NewForWriter ? PlaceWithoutReplacing(target)
                                                           : std::rename(temporary_.c_str(), target.c_str());
  if (result != 0) {
    Fail("cannot write");
    error = failure_;
    Abandon();
    return false;
  }
  temporary_.clear();
  return true;
}

// Neither call follows a link at the target, and neither replaces anything:
// 0, or -1 with errno EEXIST when the name is taken.
int OutputFile::PlaceWithoutReplacing(const std::string& target) {
#if defined(__EMSCRIPTEN__)
  // The browser build's C library has no renameat2: the link below serves.
  errno = ENOSYS;
  int result = -1;
#else
  int result = renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
#endif
  if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
    result = link(temporary_.c_str(), target.c_str());
    if (result == 0) unlink(temporary_.c_str());
  }
  return result;
}

bool OutputFile::CommitAsNew(const std::function<std::string(int)>& nameFor, int count, std::string& placed,
                             std::string& error) {
  if (!FinishWriting(error)) return false;
  for (int number = 1; number <= count; ++number) {
    const std::string name = nameFor(number);
    const std::string target = folder_ + "/" + name;
    if (PlaceWithoutReplacing(target) == 0) {
      temporary_.clear();
      placed = name;
      path_ = target;
      return true;
    }
    if (errno != EEXIST) {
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

int OutputFile::CloseDescriptor() {
  const int descriptor = std::exchange(descriptor_, -1);
  if (std::exchange(borrowed_, false)) return 0;
  return close(descriptor);
}

void OutputFile::Release() {
  if (descriptor_ >= 0) CloseDescriptor();
  if (!temporary_.empty()) unlink(std::exchange(temporary_, std::string()).c_str());
  buffer_.clear();
}

void OutputFile::Abandon() {
  Release();
  folder_.clear();
  name_.clear();
  replacesExisting_ = false;
  existingMode_ = 0;
  placement_ = Placement::Replace;
  folderId_ = {};
  fileId_ = {};
  characterDevice_ = false;
}

bool OutputFile::SameDestination(const OutputFile& other) const {
  if (characterDevice_ || other.characterDevice_) return false;
  if (fileId_.known && fileId_ == other.fileId_) return true;
  return !name_.empty() && folderId_.known && folderId_ == other.folderId_ && name_ == other.name_;
}

bool OutputFile::IsDestinationOf(const std::string& path) const {
  if (characterDevice_ || !fileId_.known) return false;
  struct stat status {};
  int named = -1;
  const int result = DescriptorNamed(path, named) ? fstat(named, &status) : stat(path.c_str(), &status);
  return result == 0 && !S_ISCHR(status.st_mode) && IdOf(status) == fileId_;
}

}  // namespace platform
