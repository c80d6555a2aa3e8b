// The runner's videos, read back with Debian's ffmpeg.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/video/video_format.h"
#include "machine/screen_picture.h"
#include "tests/support/memory_figures.h"
#include "tests/support/program_run.h"
#include "tests/support/video_files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RgbFrame;

// The folder is emptied first, so a video from an earlier run cannot pass for a new one. The
// suites share one parent folder, so names must differ between suites as well as within one.
fs::path Scratch(const std::string& name) {
  const fs::path dir = fs::path(KEL_BINARY_DIR) / "replay-video" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string GoldenScript(const std::string& golden) {
  return std::string(KEL_SOURCE_DIR) + "/tests/golden/" + golden + ".script";
}

// Returns the bytes unchanged, which the comparison of whole videos relies on. A file that cannot
// be opened gives an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A run of a golden case: what the runner is asked, and the same run inside
// the test for the pictures it shows.
struct Run {
  // The script's name, without folder or extension.
  const char* golden;
  const char* tail;
  int frames;    // the run's --frames
  // Both ends are included and counted from 1, so 100 to 160 makes 61 pictures.
  int fromCopy;  // the video's range of page copies
  int toCopy;
  int width;  // the video's size; 0 for the default
  int height;
};

// Options that would only repeat a default are left out, so these cases test the defaults too:
// kCarpet gets no range and no size, while a cut from 100 to 160 out of 226 at 640x480 gets all
// three options. The quotes keep an empty tail in place as a word of its own.
std::string RunnerArguments(const Run& run, const std::string& video) {
  std::string arguments = "--tail '" + std::string(run.tail) + "' --script '" + GoldenScript(run.golden) +
                          "' --frames " + std::to_string(run.frames) + " --video '" + video + "'";
  if (run.fromCopy != 1) arguments += " --video-from " + std::to_string(run.fromCopy);
  if (run.toCopy != run.frames) arguments += " --video-to " + std::to_string(run.toCopy);
  if (run.width != 0) arguments += " --video-size " + std::to_string(run.width) + "x" + std::to_string(run.height);
  return arguments;
}

// launcher: a command the runner is started by ("taskset -c 0"), if any.
testing_support::CommandResult Runner(const std::string& arguments, const fs::path& dir,
                                      const std::string& launcher = "") {
  // Without a launcher the command merely begins with a space.
  return testing_support::RunCommand(launcher + " " + std::string(KEL_BINARY_DIR) + "/kelmorandite-replay " + arguments,
                                     (dir / "stderr").string());
}

// The shown picture after each page copy of the range, in order.
std::vector<platform::ScreenPicture> ShownPictures(const Run& run) {
  // Runs the same script and tail inside the test, which gives a reference that does not depend on
  // the runner's video code.
  testing_support::ProgramRun program(ReadText(GoldenScript(run.golden)), run.tail);
  std::vector<platform::ScreenPicture> pictures;
  // Must be set before Run, which calls it while it works. The picture is rendered at once,
  // because later page copies change the display.
  program.onPageCopy = [&](std::uint64_t pageCopies) {
    if (pageCopies >= static_cast<std::uint64_t>(run.fromCopy) &&
        pageCopies <= static_cast<std::uint64_t>(run.toCopy)) {
      pictures.push_back(platform::RenderScreen(program.Machine().display));
    }
  };
  program.Run(static_cast<std::uint64_t>(run.frames));
  return pictures;
}

// The carpet for 40 page copies, a video of all of them at the default size.
constexpr Run kCarpet{"viewer-shows-the-carpet", ":", 40, 1, 40, 0, 0};

struct VideoCase {
  const char* name;
  // The runner chooses the format by this ending. One row spells it in capitals, and must get the
  // same codec.
  const char* extension;
  const char* codec;
  Run run;
};
void PrintTo(const VideoCase& c, std::ostream* out) { *out << c.name; }

// The video of one case, made once and checked by the test.
struct MadeVideo {
  fs::path file;
  int width;
  int height;
  testing_support::VideoFacts facts;
  // In the order of the video's frames: the entry at index 0 belongs to the first page copy of the
  // range.
  std::vector<platform::ScreenPicture> pictures;
};

// Makes the video with the runner, reads its facts back and replays the run for the reference
// pictures. The checks in here do not stop the test, so the caller gets a result even after a
// failure and makes the comparison itself.
MadeVideo MakeVideo(const VideoCase& c) {
  const fs::path dir = Scratch(c.name);
  // Width 0 means the default of 1280 x 960. The height is chosen by the width as well, so that
  // both come from the row or both from the default.
  MadeVideo made{dir / (std::string("run") + c.extension),
                 c.run.width ? c.run.width : 1280,
                 c.run.width ? c.run.height : 960,
                 {},
                 {}};
  const testing_support::CommandResult result = Runner(RunnerArguments(c.run, made.file.string()), dir);
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.errors, "") << "no progress and no chatter when standard error is a file";
  made.facts = testing_support::ProbeVideo(made.file.string());
  made.pictures = ShownPictures(c.run);
  EXPECT_EQ(made.facts.codec, c.codec);
  EXPECT_EQ(made.facts.width, made.width);
  EXPECT_EQ(made.facts.height, made.height);
  return made;
}

class LosslessVideo : public testing::TestWithParam<VideoCase> {};

// Compares the decoded frames with the pictures byte for byte. The count is checked twice, as the
// file states it and as the decoder delivers it.
TEST_P(LosslessVideo, HoldsEveryShownPictureExactlyAtSixtyFramesASecond) {
  const MadeVideo made = MakeVideo(GetParam());
  EXPECT_EQ(made.facts.frameRate, "60/1");
  EXPECT_EQ(made.facts.frames, static_cast<long long>(made.pictures.size()));
  const long long decoded = testing_support::DecodeVideo(
      made.file.string(), made.width, made.height, testing_support::Decoded::kRgb24,
      [&](long long i, const std::vector<std::uint8_t>& rgb) {
        // Keeps a video with too many frames from indexing past the pictures. A failed assertion
        // in the callback leaves only that call, not the test.
        ASSERT_LT(static_cast<std::size_t>(i), made.pictures.size());
        const RgbFrame expected =
            testing_support::ExpectedFrame(made.pictures[static_cast<std::size_t>(i)], made.width, made.height);
        // The comparison is made first and only its result is asserted. A failure would otherwise
        // print both frames, each with 1280 x 960 x 3 = 3686400 bytes at the default size.
        ASSERT_TRUE(rgb == expected) << "frame " << i << " (page copy " << GetParam().run.fromCopy + i
                                     << ") differs from the shown picture";
      });
  // The callback cannot notice frames that never come, so a video that ends early shows only here.
  EXPECT_EQ(decoded, static_cast<long long>(made.pictures.size()));
}

INSTANTIATE_TEST_SUITE_P(GoldenRuns, LosslessVideo,
                         testing::Values(VideoCase{"CarpetAtTheDefaultSize", ".mkv", "ffv1", kCarpet},
                                         VideoCase{"IntroCutAtOneStep",
                                                   ".MKV",
                                                   "ffv1",
                                                   {"intro-plays-before-the-viewer", "", 226, 100, 160, 640, 480}}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Measured where the codecs work, in 4:2:0 BT.709: the colour shared by each
// 2 x 2 block is lost to every such video alike, and is no fault of ours.
class LossyVideo : public testing::TestWithParam<VideoCase> {};

TEST_P(LossyVideo, IsCloseToEveryShownPictureAtSixtyFramesASecond) {
  const MadeVideo made = MakeVideo(GetParam());
  EXPECT_EQ(made.facts.frameRate, "60/1");
  EXPECT_EQ(made.facts.frames, static_cast<long long>(made.pictures.size()));
  const long long decoded =
      testing_support::DecodeVideo(made.file.string(), made.width, made.height, testing_support::Decoded::kYuv420,
                                   [&](long long i, const std::vector<std::uint8_t>& yuv) {
                                     ASSERT_LT(static_cast<std::size_t>(i), made.pictures.size());
                                     // The picture is brought into the same 4:2:0 form as the
                                     // decoded frame, so that the loss of colour detail common to
                                     // such videos does not count against the codec.
                                     const testing_support::YuvFrame expected = testing_support::ExpectedYuvFrame(
                                         made.pictures[static_cast<std::size_t>(i)], made.width, made.height);
                                     // For 8-bit samples, 40 dB means a mean squared error of
                                     // about 6.5, which is an error of roughly 2.5 steps out of
                                     // 255. As the check does not stop the callback, each frame
                                     // below the limit is listed.
                                     EXPECT_GT(testing_support::PsnrDb(yuv, expected), 40.0) << "frame " << i;
                                   });
  EXPECT_EQ(decoded, static_cast<long long>(made.pictures.size()));
}

INSTANTIATE_TEST_SUITE_P(
    GoldenRuns, LossyVideo,
    testing::Values(VideoCase{"H264OfTheCarpet", ".mp4", "h264", kCarpet},
                    VideoCase{
                        "H264OfTheIntro", ".mp4", "h264", {"intro-plays-before-the-viewer", "", 226, 1, 226, 640, 480}},
                    VideoCase{"Vp9OfTheCarpet", ".webm", "vp9", kCarpet}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The decoded frames of a video, one string each.
std::vector<std::string> DecodedFrames(const fs::path& video, int width, int height) {
  // Holds the whole video in memory. At 1.5 bytes a pixel, 40 frames of 1600 x 1200 take about 115
  // MB, and the comparison of two videos needs that twice.
  std::vector<std::string> frames;
  testing_support::DecodeVideo(
      video.string(), width, height, testing_support::Decoded::kYuv420,
      [&](long long, const std::vector<std::uint8_t>& yuv) { frames.emplace_back(yuv.begin(), yuv.end()); });
  return frames;
}

// The first core this process may run on, and how many it may run on.
struct Cores {
  // Stays -1, with a count of 0, when the system does not answer; the test is then skipped.
  int first = -1;
  int count = 0;
};
// Asks for the cores this process is allowed to use, not for those of the machine. In a restricted
// environment core 0 may be out of reach, and pinning the runner to it would fail.
Cores CoresToRunOn() {
  cpu_set_t set;
  CPU_ZERO(&set);
  Cores cores;
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return cores;
  cores.count = CPU_COUNT(&set);
  // Stops at the first core found: with cores 2 and 3 allowed, first becomes 2 and count is 2.
  for (int core = 0; core < CPU_SETSIZE && cores.first < 0; ++core) {
    if (CPU_ISSET(core, &set)) cores.first = core;
  }
  return cores;
}

// H.264 and VP9 encode other pictures with another number of threads: a
// video made on one core is the one made on all of them. The MP4 is the
// same to the byte; a WebM's own identifiers differ from run to run.
class VideoOnAnyMachine : public testing::TestWithParam<VideoCase> {};

// Makes the same video twice, once pinned to a single core and once free to use them all, and
// compares the results.
TEST_P(VideoOnAnyMachine, IsTheSameOnOneCoreAsOnAllOfThem) {
  const Cores cores = CoresToRunOn();
  // With one core both runs would be made under the same conditions, and the comparison would
  // prove nothing.
  if (cores.count < 2) GTEST_SKIP() << "this machine gives the test one core";
  const VideoCase& c = GetParam();
  const fs::path dir = Scratch(c.name);
  const int width = c.run.width ? c.run.width : 1280;
  const int height = c.run.width ? c.run.height : 960;
  const fs::path alone = dir / (std::string("one-core") + c.extension);
  const fs::path shared = dir / (std::string("all-cores") + c.extension);
  const testing_support::CommandResult oneCore =
      Runner(RunnerArguments(c.run, alone.string()), dir, "taskset -c " + std::to_string(cores.first));
  ASSERT_EQ(oneCore.status, 0) << oneCore.errors;
  const testing_support::CommandResult allCores = Runner(RunnerArguments(c.run, shared.string()), dir);
  ASSERT_EQ(allCores.status, 0) << allCores.errors;
  // Only the MP4 is compared as a file. For the other format the decoded pictures alone decide.
  if (std::string(c.extension) == ".mp4") {
    EXPECT_TRUE(ReadText(alone.string()) == ReadText(shared.string())) << "the bytes differ";
  }
  const std::vector<std::string> frames = DecodedFrames(alone, width, height);
  // The range 1 to 40 must give 40 frames. Without this check, two videos that decode to nothing
  // would count as equal.
  EXPECT_EQ(frames.size(), static_cast<std::size_t>(c.run.toCopy - c.run.fromCopy + 1));
  EXPECT_TRUE(frames == DecodedFrames(shared, width, height)) << "the pictures differ";
}

INSTANTIATE_TEST_SUITE_P(
    GoldenRuns, VideoOnAnyMachine,
    testing::Values(VideoCase{"H264", ".mp4", "h264", kCarpet},
                    VideoCase{
                        "H264At1600x1200", ".mp4", "h264", {"viewer-shows-the-carpet", ":", 40, 1, 40, 1600, 1200}},
                    VideoCase{"Vp9", ".webm", "vp9", kCarpet}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

class GifVideo : public testing::TestWithParam<VideoCase> {};

// Each GIF frame shows the picture on the screen when it starts; its delays
// are 2 or 3 cs (none shorter, as browsers stretch those) and add up to the
// run's time within one.
TEST_P(GifVideo, ShowsThePicturesOfItsTimesInTheSixteenColours) {
  const MadeVideo made = MakeVideo(GetParam());
  const std::vector<long long>& delays = made.facts.packetDurations;
  // Each delay belongs to one frame, so the two counts must agree before the delays are used as a
  // timeline.
  ASSERT_EQ(made.facts.frames, static_cast<long long>(delays.size()));
  long long totalCs = 0;
  std::vector<long long> startsCs;
  for (const long long delay : delays) {
    EXPECT_GE(delay, 2);
    EXPECT_LE(delay, 3);
    // A frame starts when the delays before it have passed: delays of 2, 3 and 2 give the starts
    // 0, 2 and 5.
    startsCs.push_back(totalCs);
    totalCs += delay;
  }
  const double runCs = static_cast<double>(made.pictures.size()) * 100.0 / 60.0;
  // A picture lasts 1/60 s, or 1.67 cs. A single picture shown for 2 cs is 0.33 cs off, and 226
  // pictures last 376.67 cs. Rounding errors that added up over the frames would break this bound.
  EXPECT_LE(std::abs(static_cast<double>(totalCs) - runCs), 1.0) << totalCs << " cs for " << runCs;
  const long long decoded = testing_support::DecodeVideo(
      made.file.string(), made.width, made.height, testing_support::Decoded::kRgb24,
      [&](long long i, const std::vector<std::uint8_t>& rgb) {
        ASSERT_LT(static_cast<std::size_t>(i), startsCs.size());
        // Turns the start time back into a picture's index. Starts at 0, 2 and 5 cs give 0, 1.2
        // and 3.0, so pictures 0, 1 and 3 are shown and picture 2 is left out. With no delay below
        // 2 cs, at most 50 of the 60 pictures of a second can have a frame.
        const auto shown = static_cast<std::size_t>(std::lround(static_cast<double>(startsCs[i]) * 60.0 / 100.0));
        ASSERT_LT(shown, made.pictures.size());
        ASSERT_TRUE(rgb == testing_support::ExpectedFrame(made.pictures[shown], made.width, made.height))
            << "GIF frame " << i << " at " << startsCs[i] << " cs is not the picture of frame " << shown;
      });
  EXPECT_EQ(decoded, made.facts.frames);
}

INSTANTIATE_TEST_SUITE_P(
    IntroCuts, GifVideo,
    testing::Values(
        VideoCase{"WholeIntro", ".gif", "gif", {"intro-plays-before-the-viewer", "", 226, 1, 226, 320, 240}},
        VideoCase{"OneFrame", ".gif", "gif", {"intro-plays-before-the-viewer", "", 226, 50, 50, 320, 240}},
        // The second picture would last 1 cs: the first keeps its time.
        VideoCase{"TwoFrames", ".gif", "gif", {"intro-plays-before-the-viewer", "", 226, 50, 51, 320, 240}},
        VideoCase{"FourFrames", ".gif", "gif", {"intro-plays-before-the-viewer", "", 226, 50, 53, 320, 240}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct RefusedCase {
  const char* name;
  // Added to the arguments that all rows share.
  const char* arguments;  // DIR stands for the case's own folder
  const char* says;
};
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedVideo : public testing::TestWithParam<RefusedCase> {};

// Runs a command line that must be refused and then lists the folder, which may hold only what the
// test put there and the messages.
TEST_P(RefusedVideo, IsRefusedBeforeTheRunWithStatusTwo) {
  const fs::path dir = Scratch(GetParam().name);
  fs::create_directories(dir / "taken.mp4");
  // Opening a pipe for writing waits for a reader, and there is none here, so the runner has to
  // look at the kind of file before it opens it.
  ASSERT_EQ(::mkfifo((dir / "pipe.mp4").c_str(), 0666), 0);
  std::string arguments = GetParam().arguments;
  // Replaces all occurrences, as one row has two. The search begins at the front again each time,
  // so the folder's own path must not contain "DIR".
  for (std::size_t at; (at = arguments.find("DIR")) != std::string::npos;) arguments.replace(at, 3, dir.string());
  const testing_support::CommandResult result = Runner("--tail : --frames 5 " + arguments, dir);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.errors.find(GetParam().says), std::string::npos) << result.errors;
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
  // A folder is listed in no particular order, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"pipe.mp4", "stderr", "taken.mp4"})) << "the refused run leaves no file";
}

// The sizes each break one rule. 1280x961 is not 4:3, since 960 would be; 100x75 is 4:3 but has an
// odd side; 4000x3000 is 4:3 with even sides but too large. The memory limits differ by format:
// 2560x1920 is the most a .webm may have, and is already refused for an .mkv, which ends at
// 1920x1440.
INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedVideo,
    testing::Values(RefusedCase{"UnknownExtension", "--video DIR/run.avi", "--video needs a file name ending"},
                    RefusedCase{"NoExtension", "--video DIR/mp4", "--video needs a file name ending"},
                    RefusedCase{"NotFourByThree", "--video DIR/run.mp4 --video-size 1280x961", "--video-size needs"},
                    RefusedCase{"OddSides", "--video DIR/run.mp4 --video-size 100x75", "--video-size needs"},
                    RefusedCase{"TooLarge", "--video DIR/run.mp4 --video-size 4000x3000", "--video-size needs"},
                    RefusedCase{"Vp9TooLargeForItsMemory", "--video DIR/run.webm --video-size 3840x2880",
                                ".webm videos are made at most at 2560x1920 (their encoder would need more than"},
                    RefusedCase{"Ffv1TooLargeForItsMemory", "--video DIR/run.mkv --video-size 2560x1920",
                                ".mkv videos are made at most at 1920x1440"},
                    RefusedCase{"NotASize", "--video DIR/run.mp4 --video-size large", "--video-size needs"},
                    RefusedCase{"SizeWithoutVideo", "--video-size 640x480", "--video-size needs --video"},
                    RefusedCase{"RangeWithoutVideo", "--video-to 4", "--video-to needs --video"},
                    RefusedCase{"FromZero", "--video DIR/run.mp4 --video-from 0", "from 1"},
                    RefusedCase{"RangeBackwards", "--video DIR/run.mp4 --video-from 5 --video-to 4", "before"},
                    RefusedCase{"MissingFolder", "--video DIR/no-such-folder/run.mp4",
                                "no-such-folder/run.mp4: No such file or directory"},
                    RefusedCase{"PathIsAFolder", "--video DIR/taken.mp4", "taken.mp4: it is a folder"},
                    RefusedCase{"PathIsAPipe", "--video DIR/pipe.mp4", "pipe.mp4: a video needs a regular file"},
                    RefusedCase{"SameFileAsTheHashes", "--hashes DIR/run.mp4 --video DIR/./run.mp4",
                                "name the same file"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct LostCase {
  const char* name;
  const char* arguments;  // the file is DIR/run.mkv
  // Handed to ulimit as it stands, so "unlimited" works for a case that needs no limit.
  const char* limit;      // the shell's file size limit, in 512-byte blocks
  const char* says;
};
void PrintTo(const LostCase& c, std::ostream* out) { *out << c.name; }

class LostVideo : public testing::TestWithParam<LostCase> {};

// A file size limit makes every write past it fail as a full disk does.
TEST_P(LostVideo, EndsTheRunWithStatusFourAndLeavesNoFile) {
  const fs::path dir = Scratch(GetParam().name);
  // Going past the limit normally raises SIGXFSZ, which ends the process. An ignored signal stays
  // ignored across exec, so the runner's write fails with "File too large" instead. The trap and
  // the limit must therefore come before exec, which puts the runner in the shell's place and
  // makes its exit status the command's.
  const std::string command = "bash -c \"trap '' XFSZ; ulimit -f " + std::string(GetParam().limit) + "; exec " +
                              KEL_BINARY_DIR + "/kelmorandite-replay --tail : --script '" +
                              GoldenScript("viewer-shows-the-carpet") + "' " + GetParam().arguments + " --video '" +
                              (dir / "run.mkv").string() + "'\"";
  const testing_support::CommandResult result = testing_support::RunCommand(command, (dir / "stderr").string());
  EXPECT_EQ(result.status, 4);
  EXPECT_NE(result.errors.find(GetParam().says), std::string::npos) << result.errors;
  EXPECT_NE(result.errors.find("run.mkv"), std::string::npos) << "names the video: " << result.errors;
  // Not only the video but also a partly written temporary would be found here.
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename(), "stderr") << "left behind: " << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, LostVideo,
                         testing::Values(LostCase{"DiskFillsDuringTheEncode", "--frames 40", "200", "File too large"},
                                         LostCase{"RunEndsBeforeTheRange", "--frames 10 --video-from 11", "unlimited",
                                                  "the run ended before its first frame"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The runner's exit status and its peak resident size in KiB.
std::pair<int, long> RunnerPeak(const std::vector<std::string>& arguments, const fs::path& errors) {
  const std::string runner = std::string(KEL_BINARY_DIR) + "/kelmorandite-replay";
  // Forks and waits by itself, because wait4 reports the memory of exactly the process it waited
  // for.
  const pid_t child = fork();
  if (child == 0) {
    // execv takes pointers to non-const characters but does not write through them. The strings
    // are the child's own copies and live until the call.
    std::vector<char*> argv{const_cast<char*>(runner.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Standard error is redirected before execv, as open descriptors carry over to the new
    // program.
    if (std::freopen(errors.c_str(), "w", stderr) == nullptr) _exit(126);
    execv(runner.c_str(), argv.data());
    // Reached only when execv fails. _exit leaves out the exit handlers and the buffered output
    // that the child has copied from the test process.
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  // A failed fork or wait and a death by signal all give -1, so the caller's check for status 0
  // fails and a peak of 0 cannot pass as a good result.
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) return {-1, 0};
  return {WEXITSTATUS(status), usage.ru_maxrss};
}

// Every format at its largest size: its encoder's pictures in flight stay
// within 600 MB.
TEST(VideoAtItsLargestSize, StaysWithin600MB) {
  if (!testing_support::kMemoryFiguresAreTheProgramsOwn)
    GTEST_SKIP() << "the address sanitizer's own memory hides the runner's";
  const fs::path dir = Scratch("LargestSizes");
  for (const char* extension : {".mp4", ".webm", ".mkv", ".gif"}) {
    const fs::path video = dir / (std::string("large") + extension);
    const auto format = platform::video::VideoFormatOfFile(video.string());
    ASSERT_TRUE(format.has_value());
    // The size is taken from the runner's own limits, so raising a limit puts the larger size to
    // this test without a change here.
    const platform::video::VideoSize largest = platform::video::LargestVideoSize(*format);
    const std::string size = std::to_string(largest.width) + "x" + std::to_string(largest.height);
    const auto [status, peakKib] = RunnerPeak({"--tail", ":", "--script", GoldenScript("viewer-shows-the-carpet"),
                                               "--frames", "40", "--video", video.string(), "--video-size", size},
                                              dir / "stderr");
    EXPECT_EQ(status, 0) << extension << " " << size << ": " << ReadText(dir / "stderr");
    // ru_maxrss is in KiB on Linux, so the bound is 614400.
    EXPECT_LT(peakKib, 600 * 1024) << extension << " at " << size << " took " << peakKib / 1024 << " MiB";
  }
}

// The top-level boxes of an MP4 file, by type: how many, and the largest.
struct Boxes {
  std::map<std::string, int> count;
  // The size of the whole box, its head included.
  std::map<std::string, std::uint64_t> largest;
};
// Walks from box to box by their sizes and skips the contents, so boxes inside other boxes are not
// counted.
Boxes TopLevelBoxes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  Boxes boxes;
  unsigned char head[16];
  while (in.read(reinterpret_cast<char*>(head), 8)) {
    std::uint64_t size = 0;
    // The size is stored with its highest byte first: 0, 0, 8, 0 gives 2048. The four characters
    // of the type follow it.
    for (int i = 0; i < 4; ++i) size = size << 8 | head[i];
    const std::string type(reinterpret_cast<const char*>(head) + 4, 4);
    std::uint64_t headSize = 8;
    // A size of 1 says that the real one follows the type as a 64-bit number, which makes the head
    // 16 bytes long.
    if (size == 1) {
      if (!in.read(reinterpret_cast<char*>(head) + 8, 8)) break;
      size = 0;
      for (int i = 8; i < 16; ++i) size = size << 8 | head[i];
      headSize = 16;
    }
    // A size smaller than its own head would make the subtraction below wrap around. A size of 0,
    // which means that the box reaches to the end of the file, ends the walk here too and is not
    // counted.
    if (size < headSize) break;
    ++boxes.count[type];
    boxes.largest[type] = std::max(boxes.largest[type], size);
    // The head has already been read, so a box of 2048 bytes with a head of 8 is passed by moving
    // on 2040. If that leads beyond the file, the next read fails and the loop ends.
    in.seekg(static_cast<std::streamoff>(size - headSize), std::ios::cur);
  }
  return boxes;
}

// A long run's MP4 is written in fragments of at most a second, each with
// its own index, so that the muxer's memory does not grow with the run; the
// header's index stays as small at any length.
TEST(Mp4Video, IsWrittenInFragmentsOfAtMostASecondEachWithItsIndex) {
  const fs::path dir = Scratch("Mp4InFragments");
  const fs::path video = dir / "long.mp4";
  // At 60 frames a second this is 20 seconds, so at least 20 fragments are expected.
  const int frames = 1200;
  const testing_support::CommandResult result =
      Runner("--tail : --script '" + GoldenScript("viewer-shows-the-carpet") + "' --frames " + std::to_string(frames) +
                 " --video '" + video.string() + "' --video-size 64x48",
             dir);
  ASSERT_EQ(result.status, 0) << result.errors;
  Boxes boxes = TopLevelBoxes(video);
  // at() throws when there is no such box, which fails the test, instead of adding an entry with
  // 0.
  EXPECT_EQ(boxes.count.at("moov"), 1);
  // A table with only 4 bytes for each of the 1200 frames would take 4800 bytes, so an index of
  // the whole run cannot fit below this bound.
  EXPECT_LT(boxes.largest.at("moov"), 2048u) << "the header holds no index of the frames";
  EXPECT_GE(boxes.count["moof"], frames / 60) << "a fragment for every second or less";
  // A fragment is a moof box with the index and an mdat box with the frames, so neither may come
  // without the other.
  EXPECT_EQ(boxes.count["moof"], boxes.count["mdat"]);
  EXPECT_EQ(testing_support::ProbeVideo(video.string()).frames, frames) << "every frame plays";
}

}  // namespace
