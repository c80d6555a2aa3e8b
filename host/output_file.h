#pragma once
// A file the program writes, which appears whole or not at all: a failed run
// leaves the file that was there before, or nothing.

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// A file the program writes, which appears whole or not at all. The bytes go
// to a temporary file beside the destination, created exclusively and without
// following a link, and the temporary takes the destination's name only once
// every byte is written, flushed to the disk and the file closed: a failure at
// any point leaves the file that was there before, or nothing. The only file
// ever removed is that temporary, which this object created.
//
// A destination that is not a regular file (a terminal, a pipe, a device such
// as /dev/null) is written in place, as is an open descriptor named
// /dev/stdout, /dev/stderr, /dev/fd/N or /proc/self/fd/N: the bytes go where
// the name already leads, every write checked.
//
// A writer that opens the file by a name and seeks in it (a muxer going back
// to write its header) is handed the file by OpenForWriter: this object still
// makes the temporary, flushes it to the disk and gives it its name.
class OutputFile {
 public:
  OutputFile() = default;
  // An output that was never committed is abandoned: its temporary removed.
  ~OutputFile();
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Starts the file that Commit puts at path. False with "cannot write PATH:
  // the system's reason" when it cannot be made there.
  bool Open(const std::string& path, std::string& error);
  // Starts a file that CommitAsNew names, in folder.
  bool OpenInFolder(const std::string& folder, std::string& error);

  enum class WriterOpen { Opened, Folder, NotARegularFile, NameTaken, Failed };
  // Starts a file that a writer fills by itself through WriterPath(), never
  // through Write. Seeking needs a file of one's own, so a destination that
  // is anything but a regular file (a folder, a pipe, a device, a descriptor)
  // is refused, before it is opened. With mustBeNew the destination must
  // name nothing yet, not even a dangling link, and Commit takes the name
  // only if it still names nothing then (never replacing what another
  // program put there meanwhile): until then the name is free, so that a
  // run killed while it writes leaves nothing under it. error says what
  // went wrong unless the result is Opened.
  WriterOpen OpenForWriter(const std::string& path, bool mustBeNew, std::string& error);
  // The name under which the writer opens the file: it leads to the file
  // being written whatever becomes of the names in its folder meanwhile.
  std::string WriterPath() const;

  // Buffered. The first failure is kept (Failure says what it was) and every
  // later write does nothing; false from then on.
  bool Write(std::string_view bytes);
  // Writes out what the buffer holds (for a reader at the other end of a
  // pipe, or a temporary that must hold every line so far).
  bool Flush();
  bool Failed() const { return !failure_.empty(); }
  const std::string& Failure() const { return failure_; }
  bool IsOpen() const { return descriptor_ >= 0; }
  const std::string& Path() const { return path_; }
  // Where the bytes go until Commit gives them the name; empty when the
  // destination is written in place.
  const std::string& TemporaryPath() const { return temporary_; }

  // Finishes the file and puts it in place of the path it was opened for,
  // replacing what was there. False with the message when the file could not
  // be finished; the destination is then untouched.
  bool Commit(std::string& error);
  // Finishes the file and gives it the first of nameFor(1) ... nameFor(count)
  // that names nothing in its folder yet, not even a dangling link; placed
  // gets the name given. False with the message when none is free.
  bool CommitAsNew(const std::function<std::string(int)>& nameFor, int count, std::string& placed, std::string& error);
  // Gives the file up: the temporary is removed, the destination untouched.
  void Abandon();

  // True when both outputs lead to one file, however their paths are
  // spelled (links, "..", hard links, a descriptor). Terminals and other
  // character devices are never the same destination: /dev/null or the
  // terminal take any number of outputs.
  bool SameDestination(const OutputFile& other) const;
  // True when the existing file at path is this output's destination.
  bool IsDestinationOf(const std::string& path) const;

  // The file's identity on its file system.
  struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool known = false;
    bool operator==(const FileId&) const = default;
  };

 private:
  // How the file reaches its place, set when it is opened.
  enum class Placement {
    InPlace,           // written where the name leads: a device, a pipe, a descriptor
    Replace,           // a temporary beside, renamed over the destination
    ReplaceForWriter,  // the same, filled by a writer through WriterPath
    NewForWriter,      // filled by a writer; takes the name only while it names nothing
    FirstFreeNumber,   // a temporary in a folder, named by CommitAsNew
  };
  bool FilledByWriter() const {
    return placement_ == Placement::ReplaceForWriter || placement_ == Placement::NewForWriter;
  }

  void Start(const std::string& path);
  bool Refuse(int reason, std::string& error);
  bool Fail(const std::string& what);
  bool FinishWriting(std::string& error);
  bool OpenBeside(const std::string& destination, const struct stat* existing, std::string& error);
  bool OpenTemporary(const std::string& folder, std::string& error);
  bool WrittenInPlace(std::string& error);
  int PlaceWithoutReplacing(const std::string& target);
  int CloseDescriptor();
  void Release();

  std::string path_;       // as given, for messages
  std::string folder_;     // where the temporary and the destination lie
  std::string name_;       // the destination's name in folder_
  std::string temporary_;  // empty when the destination is written in place
  int descriptor_ = -1;
  bool borrowed_ = false;  // the descriptor is one the program was started with
  bool replacesExisting_ = false;
  mode_t existingMode_ = 0;
  Placement placement_ = Placement::Replace;
  FileId folderId_;
  FileId fileId_;  // the destination's, when it exists
  bool characterDevice_ = false;
  std::string buffer_;
  std::string failure_;
};

}  // namespace platform
