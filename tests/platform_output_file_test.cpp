// Output files appear whole or not at all, replace what was there only when
// complete, write through to what a descriptor's name leads to, take new
// numbered names without following a link, and hand a writer that seeks a
// file of its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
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

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class OutputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) /
           ("kel_output_file_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::size_t Entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})); }

  fs::path dir_;
  std::string error_;
};

TEST_F(OutputFileTest, ReplacesTheOldFileOnlyWhenCompleteAndKeepsItsPermissions) {
  const fs::path file = dir_ / "state.txt";
  std::ofstream(file) << "old\n";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

  OutputFile out;
  ASSERT_TRUE(out.Open(file.string(), error_)) << error_;
  ASSERT_TRUE(out.Write("new\n"));
  EXPECT_EQ(ReadAll(file), "old\n") << "visible before it was complete";
  ASSERT_TRUE(out.Commit(error_)) << error_;
  EXPECT_EQ(ReadAll(file), "new\n");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(OutputFileTest, AbandonedLeavesTheOldFileOrNothing) {
  const fs::path existing = dir_ / "existing.txt";
  std::ofstream(existing) << "old\n";
  {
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
  fs::create_symlink(dir_ / "elsewhere.png", dir_ / "shot-2.png");  // dangling
  const auto name = [](int number) { return "shot-" + std::to_string(number) + ".png"; };

  OutputFile out;
  ASSERT_TRUE(out.OpenInFolder(dir_.string(), error_)) << error_;
  out.Write("third\n");
  std::string placed;
  ASSERT_TRUE(out.CommitAsNew(name, 9, placed, error_)) << error_;
  EXPECT_EQ(placed, "shot-3.png");
  EXPECT_EQ(ReadAll(dir_ / "shot-3.png"), "third\n");
  EXPECT_EQ(ReadAll(dir_ / "shot-1.png"), "first\n");
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere.png")) << "written through the dangling link";

  OutputFile none;
  ASSERT_TRUE(none.OpenInFolder(dir_.string(), error_)) << error_;
  none.Write("fourth\n");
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
  const bool written = pwrite(out, "body", 4, 4) == 4 && pwrite(out, "head", 4, 0) == 4;
  if (close(out) != 0 || !written) return "cannot write";
  const int in = open(name.c_str(), O_RDONLY);
  if (in < 0) return "cannot open to read";
  char back[16] = {};
  const ssize_t count = read(in, back, sizeof back);
  close(in);
  return std::string(back, static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
}

TEST_F(OutputFileTest, AWriterFillsItsOwnFileByNameWhichReplacesTheOldOneKeepingItsPermissions) {
  const fs::path file = dir_ / "run.mp4";
  std::ofstream(file) << "old\n";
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
    EXPECT_FALSE(out.IsOpen()) << c.path;
  }
  EXPECT_EQ(Entries(), 2u) << "a file was left";
}

TEST_F(OutputFileTest, ANewNameForAWriterIsClaimedAtOnceAndFilledByCommit) {
  std::ofstream(dir_ / "taken.mp4") << "someone's\n";
  fs::create_symlink(dir_ / "elsewhere.mp4", dir_ / "link.mp4");  // dangling
  fs::create_directories(dir_ / "folder.mp4");
  for (const char* taken : {"taken.mp4", "link.mp4", "folder.mp4"}) {
    OutputFile out;
    EXPECT_EQ(out.OpenForWriter((dir_ / taken).string(), true, error_), WriterOpen::NameTaken) << taken;
  }
  EXPECT_EQ(ReadAll(dir_ / "taken.mp4"), "someone's\n");
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere.mp4")) << "created through the dangling link";

  const fs::path file = dir_ / "new.mp4";
  OutputFile out;
  ASSERT_EQ(out.OpenForWriter(file.string(), true, error_), WriterOpen::Opened) << error_;
  EXPECT_TRUE(fs::is_regular_file(file) && fs::file_size(file) == 0) << "the name is not held";
  OutputFile second;
  EXPECT_EQ(second.OpenForWriter(file.string(), true, error_), WriterOpen::NameTaken);
  EXPECT_EQ(WriteAndSeekAsAMuxerDoes(out.WriterPath()), "headbody");
  ASSERT_TRUE(out.Commit(error_)) << error_;
  EXPECT_EQ(ReadAll(file), "headbody");
  EXPECT_EQ(Entries(), 4u) << "a temporary was left";
}

TEST_F(OutputFileTest, AClaimedNameGivenUpGoesUnlessAnotherFileTookItsPlace) {
  const fs::path mine = dir_ / "mine.mp4";
  const fs::path theirs = dir_ / "theirs.mp4";
  {
    OutputFile abandoned;
    OutputFile replaced;
    ASSERT_EQ(abandoned.OpenForWriter(mine.string(), true, error_), WriterOpen::Opened) << error_;
    ASSERT_EQ(replaced.OpenForWriter(theirs.string(), true, error_), WriterOpen::Opened) << error_;
    std::ofstream(dir_ / "new.txt") << "another program's\n";
    fs::rename(dir_ / "new.txt", theirs);
  }
  EXPECT_FALSE(fs::exists(mine));
  EXPECT_EQ(ReadAll(theirs), "another program's\n");
  EXPECT_EQ(Entries(), 1u) << "a temporary was left";
}

}  // namespace
