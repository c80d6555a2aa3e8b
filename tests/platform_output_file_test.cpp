// Output files appear whole or not at all, replace what was there only when
// complete, write through to what a descriptor's name leads to, and take new
// numbered names without following a link.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/output_file.h"

namespace {

namespace fs = std::filesystem;
using platform::OutputFile;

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

}  // namespace
