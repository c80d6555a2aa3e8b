// Output files appear whole or not at all and never take what they did not
// make.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/output_file.h"

namespace {

namespace fs = std::filesystem;
using platform::OutputFile;
using WriterOpen = platform::OutputFile::WriterOpen;

// Each test works in a folder of its own, opens an OutputFile over a name there, writes, and then
// commits or abandons it. The tests check the contents under the final name before and after, and
// count the folder's entries to catch leftover temporaries. Output is written either through Write
// or by a writer that opens WriterPath by name, and Commit puts the result in place. The last test
// covers temporaries that killed runs left behind.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class OutputFileTest : public testing::Test {
 protected:
  // The folder is named after the test, so tests running side by side do not meet. It is emptied
  // first because a run that was killed never reached TearDown.
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) /
           ("kel_output_file_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Counts hidden files and dangling links too, so a temporary with a leading dot does not escape
  // it.
  std::size_t Entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})); }

  fs::path dir_;
  // Passed to every call that can fail and kept between calls, so it is only meaningful right
  // after a failure.
  std::string error_;
};

TEST_F(OutputFileTest, ReplacesTheOldFileOnlyWhenCompleteAndKeepsItsPermissions) {
  const fs::path file = dir_ / "state.txt";
  // The stream is a temporary that closes at the end of the statement, so the text is in the file
  // before the next line runs.
  std::ofstream(file) << "old\n";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

  OutputFile out;
  ASSERT_TRUE(out.Open(file.string(), error_)) << error_;
  ASSERT_TRUE(out.Write("new\n"));
  // Reads the final name between Write and Commit, when the old contents must still be there.
  EXPECT_EQ(ReadAll(file), "old\n") << "visible before it was complete";
  ASSERT_TRUE(out.Commit(error_)) << error_;
  EXPECT_EQ(ReadAll(file), "new\n");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Entries(), 1u);
}

// The permission bits stay; setuid, setgid and sticky go, since the new
// contents are this run's and not the old owner's program.
TEST_F(OutputFileTest, AReplacedFileKeepsOnlyItsPermissionBits) {
  // The bits in octal before and after. For 04755 the leading 4 is setuid and goes, leaving 0755;
  // 07000 has only special bits, so nothing is left.
  const struct {
    mode_t before;
    mode_t after;
  } cases[] = {{0640, 0640}, {04755, 0755}, {02750, 0750}, {01777, 0777}, {07000, 0}};
  for (const bool forWriter : {false, true}) {
    for (const auto& c : cases) {
      const fs::path file = dir_ / "output";
      // The last case leaves a file with mode 0, which an ordinary user could not open for writing
      // when the second pass starts.
      fs::remove(file);
      std::ofstream(file) << "old\n";
      // Set after writing, since a write by an ordinary user can clear setuid and setgid.
      ASSERT_EQ(chmod(file.c_str(), c.before), 0);
      OutputFile out;
      if (forWriter) {
        ASSERT_EQ(out.OpenForWriter(file.string(), false, error_), WriterOpen::Opened) << error_;
      } else {
        ASSERT_TRUE(out.Open(file.string(), error_)) << error_;
        out.Write("new\n");
      }
      ASSERT_TRUE(out.Commit(error_)) << error_;
      struct stat status {};
      ASSERT_EQ(stat(file.c_str(), &status), 0);
      // Masks with 07777 and not 0777, so a special bit that survived would show.
      EXPECT_EQ(status.st_mode & 07777, c.after) << std::oct << c.before << (forWriter ? " for a writer" : "");
    }
  }
}

TEST_F(OutputFileTest, AbandonedLeavesTheOldFileOrNothing) {
  const fs::path existing = dir_ / "existing.txt";
  std::ofstream(existing) << "old\n";
  {
    // Both ways of giving up: over is abandoned by a call, fresh by its destructor, which has to
    // remove its temporary before the checks below.
    OutputFile over;
    OutputFile fresh;
    ASSERT_TRUE(over.Open(existing.string(), error_)) << error_;
    ASSERT_TRUE(fresh.Open((dir_ / "fresh.txt").string(), error_)) << error_;
    over.Write("new\n");
    fresh.Write("new\n");
    over.Abandon();
    // fresh is abandoned as it goes out of scope
  }
  EXPECT_EQ(ReadAll(existing), "old\n");
  EXPECT_FALSE(fs::exists(dir_ / "fresh.txt"));
  EXPECT_EQ(Entries(), 1u) << "a temporary was left";
}

// The replacement has to happen at the link's target: renaming over link.txt itself would turn the
// link into a plain file and leave target.txt old.
TEST_F(OutputFileTest, ThroughALinkReplacesTheFileAndKeepsTheLink) {
  std::ofstream(dir_ / "target.txt") << "old\n";
  fs::create_symlink("target.txt", dir_ / "link.txt");
  OutputFile out;
  ASSERT_TRUE(out.Open((dir_ / "link.txt").string(), error_)) << error_;
  out.Write("new\n");
  ASSERT_TRUE(out.Commit(error_)) << error_;
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(ReadAll(dir_ / "target.txt"), "new\n");
}

// "--hashes /dev/stdout >>log" must add to the log, not replace it.
TEST_F(OutputFileTest, ADescriptorsNameWritesWhereTheDescriptorLeads) {
  const fs::path log = dir_ / "log.txt";
  std::ofstream(log) << "before\n";
  // Opened for appending, as the shell does for >>. On Linux, opening /dev/fd/N opens the file
  // afresh at offset 0 and without O_APPEND, and "after" would then overwrite "before".
  const int appending = open(log.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(appending, 0);
  OutputFile out;
  ASSERT_TRUE(out.Open("/dev/fd/" + std::to_string(appending), error_)) << error_;
  out.Write("after\n");
  ASSERT_TRUE(out.Commit(error_)) << error_;
  close(appending);
  EXPECT_EQ(ReadAll(log), "before\nafter\n");
}

TEST_F(OutputFileTest, ANewNumberedFileTakesTheNextFreeNameAndFollowsNoLink) {
  std::ofstream(dir_ / "shot-1.png") << "first\n";
  // An existence check that follows links calls this name free, yet it is taken. So number 2 must
  // be skipped, and nothing may be created at the link's target.
  fs::create_symlink(dir_ / "elsewhere.png", dir_ / "shot-2.png");  // dangling
  const auto name = [](int number) { return "shot-" + std::to_string(number) + ".png"; };

  OutputFile out;
  ASSERT_TRUE(out.OpenInFolder(dir_.string(), error_)) << error_;
  out.Write("third\n");
  std::string placed;
  // Numbers are tried from 1 up to the given last one, here 9. 1 is a file and 2 a link, so 3 is
  // used, and placed receives the name without the folder.
  ASSERT_TRUE(out.CommitAsNew(name, 9, placed, error_)) << error_;
  EXPECT_EQ(placed, "shot-3.png");
  EXPECT_EQ(ReadAll(dir_ / "shot-3.png"), "third\n");
  EXPECT_EQ(ReadAll(dir_ / "shot-1.png"), "first\n");
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere.png")) << "written through the dangling link";

  OutputFile none;
  ASSERT_TRUE(none.OpenInFolder(dir_.string(), error_)) << error_;
  none.Write("fourth\n");
  // With 3 as the last number every name is taken. The object is still in scope at the count
  // below, so the failed commit itself must have left no temporary.
  EXPECT_FALSE(none.CommitAsNew(name, 3, placed, error_));
  EXPECT_EQ(error_, "shot-1.png to shot-3.png all exist");
  EXPECT_EQ(Entries(), 3u) << "a temporary was left";
}

// What a muxer does with the name it is given: opens the file anew, writes
// the body behind room for a header, goes back to write the header and reads
// the whole file again.
std::string WriteAndSeekAsAMuxerDoes(const std::string& name) {
  const int out = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) return "cannot open to write";
  // The body goes to offset 4 first and the header to 0 after it, so the file reads "headbody"
  // only if seeking works.
  const bool written = pwrite(out, "body", 4, 4) == 4 && pwrite(out, "head", 4, 0) == 4;
  // The close comes first in the condition so that it also runs after a failed write.
  if (close(out) != 0 || !written) return "cannot write";
  const int in = open(name.c_str(), O_RDONLY);
  if (in < 0) return "cannot open to read";
  char back[16] = {};
  const ssize_t count = read(in, back, sizeof back);
  close(in);
  // A failed read gives -1, which as an unsigned length would be huge; it becomes an empty string
  // instead.
  return std::string(back, static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
}

TEST_F(OutputFileTest, AWriterFillsItsOwnFileByNameWhichReplacesTheOldOneKeepingItsPermissions) {
  const fs::path file = dir_ / "run.mp4";
  std::ofstream(file) << "old\n";
  // The old file is read-only, but the writer must be able to open its own file for writing. So
  // the old permissions can only hold for the new file once the writer is done.
  fs::permissions(file, fs::perms::owner_read);

  OutputFile out;
  ASSERT_EQ(out.OpenForWriter(file.string(), false, error_), WriterOpen::Opened) << error_;
  EXPECT_EQ(WriteAndSeekAsAMuxerDoes(out.WriterPath()), "headbody");
  EXPECT_EQ(ReadAll(file), "old\n") << "visible before it was complete";
  ASSERT_TRUE(out.Commit(error_)) << error_;
  EXPECT_EQ(ReadAll(file), "headbody");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read);
  EXPECT_EQ(Entries(), 1u);
}

// A writer that seeks cannot be handed a stream, and opening a pipe without
// a reader would wait for one.
TEST_F(OutputFileTest, AWriterIsRefusedAnythingButARegularFileBeforeItIsOpened) {
  ASSERT_EQ(mkfifo((dir_ / "pipe.mp4").c_str(), 0666), 0);
  fs::create_directories(dir_ / "folder.mp4");
  // For each path, whether the name must be new, the expected result and a text the error must
  // contain. A device or a folder keeps its own result even when the name must be new.
  const struct {
    std::string path;
    bool mustBeNew;
    WriterOpen result;
    std::string says;
  } cases[] = {
      {(dir_ / "pipe.mp4").string(), false, WriterOpen::NotARegularFile, ""},
      {"/dev/null", false, WriterOpen::NotARegularFile, ""},
      {"/dev/stdout", false, WriterOpen::NotARegularFile, ""},
      {"/dev/stdout", true, WriterOpen::NotARegularFile, ""},
      {(dir_ / "folder.mp4").string(), false, WriterOpen::Folder, ""},
      {(dir_ / "folder.mp4").string() + "/", true, WriterOpen::Folder, ""},
      {(dir_ / "none" / "run.mp4").string(), false, WriterOpen::Failed, "none/run.mp4: No such file or directory"},
      {(dir_ / "none" / "run.mp4").string(), true, WriterOpen::Failed, "none/run.mp4: No such file or directory"},
  };
  for (const auto& c : cases) {
    OutputFile out;
    EXPECT_EQ(out.OpenForWriter(c.path, c.mustBeNew, error_), c.result) << c.path << " new " << c.mustBeNew;
    EXPECT_NE(error_.find(c.says), std::string::npos) << error_;
    // After a refusal the object must not count as open, or a later Commit could act on it.
    EXPECT_FALSE(out.IsOpen()) << c.path;
  }
  // Just the pipe and the folder made above.
  EXPECT_EQ(Entries(), 2u) << "a file was left";
}

// The window's videos: a name that must be new is taken only once the file
// is complete, so that a run killed meanwhile leaves nothing under it.
TEST_F(OutputFileTest, ANewNameForAWriterIsTakenOnlyWhenCompleteAndReplacesNothing) {
  std::ofstream(dir_ / "taken.mp4") << "someone's\n";
  fs::create_symlink(dir_ / "elsewhere.mp4", dir_ / "link.mp4");  // dangling
  fs::create_directories(dir_ / "folder.mp4");
  // A file, a dangling link and a folder all count as taken. The folder gives NameTaken here,
  // whereas the same name with a trailing slash gives Folder in the test before.
  for (const char* taken : {"taken.mp4", "link.mp4", "folder.mp4"}) {
    OutputFile out;
    EXPECT_EQ(out.OpenForWriter((dir_ / taken).string(), true, error_), WriterOpen::NameTaken) << taken;
  }
  EXPECT_EQ(ReadAll(dir_ / "taken.mp4"), "someone's\n");
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere.mp4")) << "created through the dangling link";

  const fs::path file = dir_ / "new.mp4";
  OutputFile out;
  ASSERT_EQ(out.OpenForWriter(file.string(), true, error_), WriterOpen::Opened) << error_;
  EXPECT_FALSE(fs::exists(file)) << "the name is taken before the file is complete";
  EXPECT_EQ(WriteAndSeekAsAMuxerDoes(out.WriterPath()), "headbody");
  ASSERT_TRUE(out.Commit(error_)) << error_;
  EXPECT_EQ(ReadAll(file), "headbody");

  const fs::path raced = dir_ / "raced.mp4";
  OutputFile late;
  ASSERT_EQ(late.OpenForWriter(raced.string(), true, error_), WriterOpen::Opened) << error_;
  EXPECT_EQ(WriteAndSeekAsAMuxerDoes(late.WriterPath()), "headbody");
  // Another program takes the name between opening and committing. The check at opening has passed
  // by then, so Commit itself must refuse an existing name, and in one step with placing the file.
  std::ofstream(raced) << "another program's\n";
  EXPECT_FALSE(late.Commit(error_));
  EXPECT_NE(error_.find("raced.mp4: File exists"), std::string::npos) << error_;
  EXPECT_EQ(ReadAll(raced), "another program's\n");

  {
    OutputFile abandoned;
    ASSERT_EQ(abandoned.OpenForWriter((dir_ / "abandoned.mp4").string(), true, error_), WriterOpen::Opened);
  }
  EXPECT_FALSE(fs::exists(dir_ / "abandoned.mp4"));
  // The file, link and folder from the start, new.mp4 and raced.mp4. The failed late is still in
  // scope, so its temporary must have gone with the failed commit.
  EXPECT_EQ(Entries(), 5u) << "a temporary was left";
}

// A process id that no process has any more: a child that has ended.
pid_t GoneProcessId() {
  const pid_t child = fork();
  // _exit leaves without running the parent's exit handlers or flushing its copied output buffers
  // a second time.
  if (child == 0) _exit(0);
  int status = 0;
  // Until it is waited for, an ended child still holds its process id and would look alive.
  waitpid(child, &status, 0);
  return child;
}

// Killed runs leave temporaries; the next run writing the same name removes
// those of its own naming whose process is gone, and nothing else.
TEST_F(OutputFileTest, TheNextRunRemovesStaleTemporariesOfTheSameNameOnly) {
  const std::string gone = std::to_string(GoneProcessId());
  // The parent lives as long as this test runs and is not this process, so its temporary must look
  // like another run's.
  const std::string running = std::to_string(getppid());
  const auto make = [&](const std::string& name) {
    std::ofstream(dir_ / name) << "left behind\n";
    return name;
  };
  std::vector<std::string> stale;
  // A hundred leftovers, numbered 0 to 99, show that the cleaning goes on past the first one it
  // finds.
  for (int attempt = 0; attempt < 100; ++attempt)
    stale.push_back(make(".state.txt." + gone + "-" + std::to_string(attempt) + ".part"));
  // Each name differs in one respect from those that are removed: the process lives, the output is
  // another, the ending is longer, the number is missing, the id has a letter in front, or the
  // leading dot is absent.
  std::vector<std::string> kept = {
      make(".state.txt." + running + "-0.part"),  // a run still under way
      make(".other.txt." + gone + "-0.part"),     // another output's
      make(".state.txt." + gone + "-0.partial"),  // not of this naming
      make(".state.txt." + gone + "-.part"),     make(".state.txt.x" + gone + "-0.part"),
      make("state.txt." + gone + "-0.part"),
  };
  fs::create_symlink("elsewhere", dir_ / (".state.txt." + gone + "-100.part"));
  kept.push_back(".state.txt." + gone + "-100.part");  // not a regular file
  fs::create_directories(dir_ / (".state.txt." + gone + "-101.part"));
  kept.push_back(".state.txt." + gone + "-101.part");
  const std::string theirs = make(".state.txt." + gone + "-102.part");
  // Giving a file away normally needs root. Where that fails the file remains this user's and goes
  // into neither list, so its fate is not checked.
  if (chown((dir_ / theirs).c_str(), 65534, 65534) == 0) kept.push_back(theirs);  // another user's

  OutputFile out;
  ASSERT_TRUE(out.Open((dir_ / "state.txt").string(), error_)) << error_;
  out.Write("new\n");
  ASSERT_TRUE(out.Commit(error_)) << error_;
  EXPECT_EQ(ReadAll(dir_ / "state.txt"), "new\n");
  // symlink_status looks at the entry itself. The link numbered 100 dangles, so a check that
  // follows links would call it gone although it is still there.
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / name))) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(dir_ / name))) << name;
}

}  // namespace
