// Reading a script file within its bounds: no line longer than 64 KiB,
// wherever the reads cut it, and no more than the 1 GiB bound held in memory
// while an endless source is read.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/headless/script_file.h"
#include "tests/support/memory_figures.h"

namespace {

namespace fs = std::filesystem;
using platform::kScriptByteLimit;
using platform::kScriptLineLimit;
using platform::ReadScriptFile;

struct LineCase {
  const char* name;
  std::size_t before;  // bytes of short lines before the long one
  std::size_t length;  // of the long line, without its line end
  bool ended;          // the long line has a line end
  int refusedLine;     // 0: the file is read
};
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class ScriptFileLines : public testing::TestWithParam<LineCase> {};

TEST_P(ScriptFileLines, AreRefusedOnceOneIsLongerThan64KiB) {
  const LineCase& c = GetParam();
  const fs::path file = fs::temp_directory_path() / ("kel-script-lines-" + std::to_string(getpid()) + c.name);
  std::string contents;
  int shortLines = 0;
  while (contents.size() < c.before) {
    contents += "0 key a\n";
    ++shortLines;
  }
  contents += std::string(c.length, 'x') + (c.ended ? "\n" : "");
  contents += "1 key b\n";
  std::ofstream(file, std::ios::binary) << contents;

  std::string text;
  std::string error;
  const bool read = ReadScriptFile(file.string(), text, error);
  fs::remove(file);
  if (c.refusedLine == 0) {
    EXPECT_TRUE(read) << error;
    EXPECT_EQ(text, contents);
  } else {
    EXPECT_FALSE(read);
    EXPECT_EQ(c.refusedLine, shortLines + 1);
    EXPECT_NE(error.find(", line " + std::to_string(c.refusedLine) + ": longer than 64 KiB"), std::string::npos)
        << error;
    EXPECT_EQ(text, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, ScriptFileLines,
    testing::Values(LineCase{"ExactlyTheLimit", 0, kScriptLineLimit, true, 0},
                    LineCase{"ExactlyTheLimitAcrossAReadsEnd", 40000, kScriptLineLimit, true, 0},
                    LineCase{"OneByteOverAtTheStart", 0, kScriptLineLimit + 1, true, 1},
                    // Ends inside the second read: no read ended while it was too long.
                    LineCase{"NearlyTwiceTheLimit", 0, 120001, true, 1},
                    LineCase{"OneByteOverInsideOneRead", 8, kScriptLineLimit + 1, true, 2},
                    LineCase{"OneByteOverAfterManyLines", 100000, kScriptLineLimit + 1, true, 12501},
                    LineCase{"OneByteOverAsTheLastLineWithoutItsEnd", 1000, kScriptLineLimit + 1, false, 126}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A pipe that never ends, of short lines, as `yes | kelmorandite-replay
// --script /dev/stdin` gives it: refused at the bound, having held no more
// than the bound and a few blocks beyond it.
TEST(ScriptFileBound, AnEndlessPipeIsRefusedHoldingNoMoreThanTheBound) {
  if (!testing_support::kMemoryFiguresAreTheProgramsOwn)
    GTEST_SKIP() << "the address sanitizer's own memory hides the reader's";
  const pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    int ends[2];
    if (pipe(ends) != 0) _exit(3);
    const pid_t writer = fork();
    if (writer == 0) {
      close(ends[0]);
      std::string lines;
      while (lines.size() < 64 * 1024) lines += "0 key y\n";
      // Until the reader goes: then the write fails, or SIGPIPE ends this.
      while (write(ends[1], lines.data(), lines.size()) > 0) {
      }
      _exit(0);
    }
    close(ends[1]);
    std::string text;
    std::string error;
    const bool read = ReadScriptFile("/dev/fd/" + std::to_string(ends[0]), text, error);
    close(ends[0]);
    waitpid(writer, nullptr, 0);
    _exit(!read && error.find("is longer than 1 GiB") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  struct rusage usage {};
  ASSERT_EQ(wait4(reader, &status, 0, &usage), reader);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the endless pipe was not refused by its size";
  const long long peakBytes = static_cast<long long>(usage.ru_maxrss) * 1024;
  EXPECT_LT(peakBytes, static_cast<long long>(kScriptByteLimit) + 16 * 1024 * 1024)
      << "peak resident size " << peakBytes / (1024 * 1024) << " MiB";
}

}  // namespace
