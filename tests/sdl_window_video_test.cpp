// Ctrl+F12's video, with the clock handed in.

#include <gtest/gtest.h>

#if !defined(KEL_NO_WINDOW)

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/sdl/window_video.h"
#include "machine/palette.h"
#include "tests/support/memory_figures.h"
#include "tests/support/video_files.h"

namespace {

namespace fs = std::filesystem;
using platform::sdl::WindowVideo;
using Clock = WindowVideo::Clock;

// Each case in a folder of its own, made the current one.
class WindowVideoTest : public testing::Test {
 protected:
  // Moves the whole process into an emptied folder named after the running case, so the bare file
  // names used in the cases resolve there.
  void SetUp() override {
    before_ = fs::current_path();
    folder_ = fs::path(KEL_BINARY_DIR) / "window-video" / testing::UnitTest::GetInstance()->current_test_info()->name();
    // Videos left by an earlier run would take the low numbers, and the cases expect numbering to
    // begin at 0001.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::current_path(folder_);
  }
  // One case removes its own folder, and the next SetUp could not ask for a current path that no
  // longer exists.
  void TearDown() override { fs::current_path(before_); }

  // With every pixel the same index, one pixel of a decoded frame is enough to tell which picture
  // it shows.
  static platform::ScreenPicture Flat(std::uint8_t colour) {
    platform::ScreenPicture picture;
    picture.fill(colour);
    return picture;
  }
  // The colour index whose palette colour is nearest the frame's centre.
  static int CentreColour(const std::vector<std::uint8_t>& rgb, int width, int height) {
    // Byte offset of the centre pixel in packed rows of three bytes a pixel: for 640 x 480 it is
    // (240 * 640 + 320) * 3 = 461760.
    const std::size_t at =
        (static_cast<std::size_t>(height / 2) * static_cast<std::size_t>(width) + static_cast<std::size_t>(width / 2)) *
        3;
    // H.264 at ordinary settings does not return exact colours, so the smallest sum of channel
    // differences decides. The start value is far above the largest possible sum, 3 * 255 = 765.
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < 16; ++i) {
      const platform::Rgb& c = platform::kDefaultPalette[static_cast<std::size_t>(i)];
      const int d = std::abs(rgb[at] - c.red) + std::abs(rgb[at + 1] - c.green) + std::abs(rgb[at + 2] - c.blue);
      // The comma keeps both assignments under the if. On equal distances the lower index stays.
      if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
  }
  // Gives one colour index for each decoded frame, in the order the decoder hands them over, so
  // the result's size is also the frame count.
  std::vector<int> DecodedColours(const std::string& file, int width, int height) {
    std::vector<int> colours;
    testing_support::DecodeVideo(
        file, width, height, testing_support::Decoded::kRgb24,
        [&](long long, const std::vector<std::uint8_t>& rgb) { colours.push_back(CentreColour(rgb, width, height)); });
    return colours;
  }

  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  static bool Started(const std::string& message) { return message.rfind("video started: ", 0) == 0; }

  fs::path before_;
  fs::path folder_;
};

TEST_F(WindowVideoTest, EachFrameShowsThePictureOnTheScreenWhenItBegan) {
  WindowVideo video;
  const Clock::time_point start = Clock::now();
  // All times are offsets from one start, so half a second of video is made without waiting for
  // it.
  const auto at = [&](int ms) { return start + std::chrono::milliseconds(ms); };
  const std::string started = video.Start({640, 480}, Flat(1), start);
  ASSERT_TRUE(Started(started)) << started;
  EXPECT_NE(started.find((folder_ / "kelmorandite-0001.mp4").string()), std::string::npos) << started;
  EXPECT_EQ(video.Status(), "recording kelmorandite-0001.mp4");
  // At 60 frames a second frame 6 begins at 100 ms and frame 7 at about 116.7 ms, so both this
  // change and the next fall between the two.
  video.Show(Flat(2), at(110));  // frames 0 to 6 have begun: blue
  video.Show(Flat(4), at(112));  // green never saw a frame begin
  EXPECT_EQ(video.Tick(at(300)), "");
  // Frame 30 begins at exactly 500 ms and still counts, which makes 31 frames from 0 to 30.
  const std::string saved = video.Stop(at(500));  // frames 7 to 30: red
  EXPECT_NE(saved.find("saved "), std::string::npos) << saved;
  EXPECT_NE(saved.find("kelmorandite-0001.mp4"), std::string::npos) << saved;
  EXPECT_FALSE(video.Recording());

  const testing_support::VideoFacts facts = testing_support::ProbeVideo("kelmorandite-0001.mp4");
  EXPECT_EQ(facts.codec, "h264");
  EXPECT_EQ(facts.width, 640);
  EXPECT_EQ(facts.height, 480);
  EXPECT_EQ(facts.frameRate, "60/1");
  // Seven entries of colour 1 for frames 0 to 6; the resize then appends 24 entries of colour 4
  // for frames 7 to 30.
  std::vector<int> expected(7, 1);
  expected.resize(31, 4);
  EXPECT_EQ(DecodedColours("kelmorandite-0001.mp4", 640, 480), expected);
}

// However far the encoder falls behind, a frame is in the file or counted.
TEST_F(WindowVideoTest, EveryFrameIsInTheVideoOrCountedAsLost) {
  WindowVideo video;
  const Clock::time_point start = Clock::now();
  constexpr int kFrames = 1500;
  ASSERT_TRUE(Started(video.Start({640, 480}, Flat(0), start)));
  for (int frame = 1; frame < kFrames; ++frame) {
    // Each picture arrives about halfway between two frame beginnings: picture 1 at 8667 us,
    // before frame 1 begins at about 16667 us. Rounding the period up adds only about 0.5 ms over
    // 1500 frames, too little to cross into another frame. The loop never sleeps, so 25 seconds of
    // video are handed over as fast as it can run.
    video.Show(Flat(static_cast<std::uint8_t>(frame % 16)), start + std::chrono::microseconds(frame * 16667 - 8000));
  }
  // Taken before the Tick, so that a loss already shown in the status can be required in what the
  // Tick tells.
  const std::string status = video.Status();
  const std::string told = video.Tick(start + std::chrono::microseconds(kFrames * 16667 - 9000));
  // This is 24.9925 s: frame 1499 has begun at about 24.983 s, and frame 1500 would begin only at
  // 25 s.
  const std::string saved = video.Stop(start + std::chrono::microseconds(kFrames * 16667 - 8000));
  const testing_support::VideoFacts facts = testing_support::ProbeVideo("kelmorandite-0001.mp4");
  long long lost = 0;
  const std::size_t comma = saved.find(", ");
  // The number after the first comma is read as the loss, stoll stopping at the first character
  // that is no digit. A message without a comma counts as no loss.
  if (comma != std::string::npos) lost = std::stoll(saved.substr(comma + 2));
  EXPECT_EQ(facts.frames + lost, kFrames) << saved;
  EXPECT_NE(saved.find("video saved "), std::string::npos) << saved;
  if (status.find("frames lost") != std::string::npos) {
    EXPECT_NE(told.find("frames lost"), std::string::npos) << "frames lost while recording are told then: " << told;
  }
}

TEST_F(WindowVideoTest, TakesTheNextNewNameWhenCompleteAndNeverWritesThroughALink) {
  { std::ofstream("kelmorandite-0001.mp4") << "someone's file"; }
  // The link's target does not exist, so a check that follows links would take the name for free,
  // and writing to it would create elsewhere.mp4.
  fs::create_symlink(folder_ / "elsewhere.mp4", "kelmorandite-0002.mp4");
  WindowVideo video;
  const Clock::time_point start = Clock::now();
  ASSERT_TRUE(Started(video.Start({640, 480}, Flat(9), start)));
  EXPECT_EQ(video.Status(), "recording kelmorandite-0003.mp4");
  // A window killed now must leave nothing under the name.
  EXPECT_FALSE(fs::exists(fs::symlink_status("kelmorandite-0003.mp4"))) << "the name is taken before the video ends";
  // Frames 0 to 5 have begun by 95 ms, the last at about 83 ms; frame 6 would begin at 100 ms.
  // That makes six.
  video.Stop(start + std::chrono::milliseconds(95));
  EXPECT_EQ(testing_support::ProbeVideo("kelmorandite-0003.mp4").frames, 6);
  EXPECT_FALSE(fs::exists("elsewhere.mp4"));
  std::ifstream first("kelmorandite-0001.mp4");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "someone's file");
}

TEST_F(WindowVideoTest, AFolderThatTakesNoFileIsToldAndNothingRecords) {
  fs::remove(folder_);  // the current folder is gone
  WindowVideo video;
  const std::string message = video.Start({640, 480}, Flat(9), Clock::now());
  EXPECT_EQ(message.rfind("video not started: ", 0), 0u) << message;
  EXPECT_FALSE(video.Recording());
  EXPECT_EQ(video.Tick(Clock::now()), "");
}

TEST_F(WindowVideoTest, LeftRecordingIsFinishedSoThatItPlays) {
  {
    WindowVideo video;
    // Starting 200 ms in the past gives the video some length without a sleep. Stop is not called:
    // leaving the block destroys the recorder while it still records.
    ASSERT_TRUE(Started(video.Start({640, 480}, Flat(14), Clock::now() - std::chrono::milliseconds(200))));
  }
  // Frame 12 begins 200 ms after the start, so 13 frames are due by now; the bound leaves room for
  // one fewer.
  EXPECT_GE(testing_support::ProbeVideo("kelmorandite-0001.mp4").frames, 12);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"kelmorandite-0001.mp4"}) << "no partial file left";
}

// A window left open makes video after video: each gives its encoder's
// memory back, so the window stays near its size after the first.
TEST_F(WindowVideoTest, VideoAfterVideoKeepsTheWindowNearItsSizeAfterTheFirst) {
  if (!testing_support::kMemoryFiguresAreTheProgramsOwn)
    GTEST_SKIP() << "the address sanitizer's own memory hides the window's";
  WindowVideo video;
  const Clock::time_point start = Clock::now();
  long afterFirstKib = 0;
  for (int made = 1; made <= 15; ++made) {
    // Each video lasts one second and the starts are two seconds apart, so the times handed to the
    // one recorder never run backwards.
    const Clock::time_point begins = start + std::chrono::seconds(2 * made);
    ASSERT_TRUE(Started(video.Start({1280, 960}, Flat(static_cast<std::uint8_t>(made % 16)), begins)));
    for (int ms = 100; ms <= 1000; ms += 100) {
      video.Show(Flat(static_cast<std::uint8_t>((made + ms / 100) % 16)), begins + std::chrono::milliseconds(ms));
    }
    ASSERT_NE(video.Stop(begins + std::chrono::seconds(1)).find("saved"), std::string::npos);
    // The baseline is taken after a whole video, so that memory set up once and kept is not
    // counted as growth.
    if (made == 1) afterFirstKib = testing_support::ProcessMemoryKb("VmRSS");
    if (made == 5 || made == 15) {
      // The same 10 MiB bound holds after 5 and after 15 videos. A steady leak over the 14 videos
      // after the first would have to stay below about 730 KiB each to pass.
      EXPECT_LT(testing_support::ProcessMemoryKb("VmRSS") - afterFirstKib, 10 * 1024)
          << "after " << made << " videos: " << testing_support::ProcessMemoryKb("VmRSS") << " KiB, after the first "
          << afterFirstKib << " KiB";
    }
  }
}

}  // namespace

#endif  // !KEL_NO_WINDOW
