// The video side of the platform without a run: which names and sizes a
// video may have, how a 60 Hz run becomes GIF delays, how the picture is
// scaled, and how the encoder refuses what it cannot do.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/picture_scaling.h"
#include "host/video/gif_timing.h"
#include "host/video/video_encoder.h"
#include "host/video/video_format.h"

namespace {

namespace fs = std::filesystem;
using platform::video::VideoFormat;

// Checks the parts of video recording from plain functions up to the encoder that writes real
// files. Names and sizes run through tables of inputs and expected answers. GIF timing is replayed
// by a loop that holds one frame back, as a user of GifTiming has to, and the scaler is compared
// with the same sampling rule worked out separately. The encoder cases go through Open, AddPicture
// and Finish, or stop early, and then list the files in a scratch folder of their own.
// BandedPicture supplies the picture for both the scaler and the encoder.
struct NameCase {
  const char* path;
  // An empty value means the path must be refused; comparing optionals checks refusal and format
  // in one step.
  std::optional<VideoFormat> format;
};

// The last extension decides: a.b.webm counts as WebM, while run.mp4.tmp is refused. A name that
// is nothing but .mp4 has no extension by the filesystem library's rule, and neither has a path
// ending in a slash or one with the dot in its folder.
TEST(VideoFormatOfFile, FollowsTheExtensionInAnyCase) {
  const NameCase cases[] = {
      {"run.mp4", VideoFormat::Mp4},   {"out/RUN.MP4", VideoFormat::Mp4},
      {"a.b.webm", VideoFormat::Webm}, {"run.mkv", VideoFormat::Mkv},
      {"run.Gif", VideoFormat::Gif},   {"run.avi", std::nullopt},
      {"mp4", std::nullopt},           {".mp4", std::nullopt},
      {"run.mp4/", std::nullopt},      {"dir.mp4/run", std::nullopt},
      {"run.mp4.tmp", std::nullopt},   {"", std::nullopt},
  };
  for (const NameCase& c : cases) EXPECT_EQ(platform::video::VideoFormatOfFile(c.path), c.format) << c.path;
}

// Even sizes of 4:3 are the multiples of 8x6; 968x726, for example, is 121 times that. The
// smallest accepted here is 64x48 and the largest 3840x2880.
TEST(ParseVideoSize, TakesEvenFourByThreeSizesWithinTheLimits) {
  const char* possible[] = {"1280x960", "640x480", "64x48", "3840x2880", "320x240", "968x726"};
  for (const char* text : possible) {
    const auto size = platform::video::ParseVideoSize(text);
    ASSERT_TRUE(size) << text;
    // Writing the numbers back must give the same text, which catches swapped or altered
    // dimensions.
    EXPECT_EQ(std::to_string(size->width) + "x" + std::to_string(size->height), text);
  }
  // 56x42 and 3848x2886 are even and 4:3 but lie one 8x6 step outside the limits, and 100x75 fails
  // for its odd height alone. The later entries fail as text: signs, blanks, a capital X, a
  // missing or extra part, and a number too long for an integer must not be partly accepted.
  const char* impossible[] = {"1280x961",
                              "1281x960",
                              "100x75",
                              "60x45",
                              "56x42",
                              "3848x2886",
                              "0x0",
                              "-640x-480",
                              "1280x",
                              "x960",
                              "1280*960",
                              "1280x960 ",
                              " 1280x960",
                              "1280X960",
                              "+640x480",
                              "640x480x",
                              "99999999999999999999x3",
                              ""};
  for (const char* text : impossible) EXPECT_FALSE(platform::video::ParseVideoSize(text)) << text;
}

// One step is 640x480. A shown width of 1100 is 1.72 steps and becomes 2, while 900 is 1.41 and
// becomes 1. The result stays between one and six steps, so 320 rises to 640 and 5120 falls to
// 3840.
TEST(RecordingSizeForShown, IsTheNearestWholeMultipleOfOneStep) {
  const struct {
    int shownWidth, shownHeight, width, height;
  } cases[] = {{640, 480, 640, 480}, {1280, 960, 1280, 960},   {1100, 825, 1280, 960},   {900, 675, 640, 480},
               {320, 240, 640, 480}, {2800, 2100, 2560, 1920}, {2900, 2175, 3200, 2400}, {5120, 3840, 3840, 2880}};
  for (const auto& c : cases) {
    const platform::video::VideoSize size = platform::video::RecordingSizeForShown(c.shownWidth, c.shownHeight);
    EXPECT_EQ(size.width, c.width) << c.shownWidth;
    EXPECT_EQ(size.height, c.height) << c.shownWidth;
  }
}

// Every run length from one frame to several seconds: no delay under 2 cs
// (nor over 3), the delays add up to the run's time within 1 cs, and the
// pictures shown are the ones on the screen when each GIF frame starts.
TEST(GifTiming, GivesEveryRunLengthDelaysABrowserHonoursAddingUpToItsTime) {
  using platform::video::GifTiming;
  for (std::int64_t frames = 1; frames <= 400; ++frames) {
    GifTiming timing;
    std::vector<std::int64_t> shownFrames, startsCs;
    // No frame is held yet. If the timing asked to show one now, -1 would be recorded and the
    // start time check below would fail.
    std::int64_t held = -1;
    for (std::int64_t frame = 0; frame < frames; ++frame) {
      const GifTiming::Step step = timing.Add(frame);
      // A GIF frame's delay is known only when its successor is chosen, so showHeld refers to the
      // frame held before this step. It must be recorded before holdNew replaces it.
      if (step.showHeld) {
        shownFrames.push_back(held);
        startsCs.push_back(step.heldStartCs);
      }
      if (step.holdNew) held = frame;
    }
    // End takes the number of frames, one more than the last index passed to Add, and gives out
    // the frame still held.
    const GifTiming::Ending ending = timing.End(frames);
    if (ending.showHeld) {
      shownFrames.push_back(held);
      startsCs.push_back(ending.heldStartCs);
    }
    ASSERT_FALSE(startsCs.empty()) << frames;
    EXPECT_EQ(startsCs.front(), 0);
    // The end of the run is added as one more start, so the loop below gets the last delay from
    // the same subtraction as the others.
    startsCs.push_back(startsCs.back() + ending.finalDelayCs);
    for (std::size_t i = 0; i + 1 < startsCs.size(); ++i) {
      const std::int64_t delay = startsCs[i + 1] - startsCs[i];
      // A screen frame lasts 1.67 cs. Frame 1 starts near 2 and frame 2 near 3, which is too close
      // for a delay of 2, so some screen frames have to be left out.
      EXPECT_TRUE(delay == 2 || delay == 3) << frames << " frames, delay " << i << " is " << delay;
      // The frame on the screen at this start: the one begun last before it, to the hundredth.
      const double shownAtCs = static_cast<double>(shownFrames[i]) * 100.0 / 60.0;
      // Half a hundredth is the most that rounding to whole hundredths can add: frame 1 at 1.67
      // shown at 2 is off by 0.33.
      EXPECT_LE(std::abs(shownAtCs - static_cast<double>(startsCs[i])), 0.5) << frames << " frames, GIF frame " << i;
    }
    // A single frame lasts 1.67 cs: a delay of 2 passes, being 0.33 over, but 3 would be 1.33
    // over.
    EXPECT_LE(std::abs(static_cast<double>(startsCs.back()) - static_cast<double>(frames) * 100.0 / 60.0), 1.0)
        << frames;
  }
}

// A picture whose every pixel names its own row and column band, so that a
// lost, doubled or shifted row or column shows.
platform::ScreenPicture BandedPicture() {
  platform::ScreenPicture picture{};
  for (int y = 0; y < platform::Display::kHeight; ++y) {
    for (int x = 0; x < platform::Display::kWidth; ++x) {
      // One step right adds 1 and one step down adds 3, modulo 16: (5, 2) holds 11, (6, 2) holds
      // 12 and (5, 3) holds 14.
      picture[static_cast<std::size_t>(y * platform::Display::kWidth + x)] =
          static_cast<std::uint8_t>((x + 3 * y) % 16);
    }
  }
  return picture;
}

TEST(PictureScaler, TakesThePicturePixelUnderEachOutputPixelsCentre) {
  const platform::ScreenPicture picture = BandedPicture();
  // The sizes include ones that are not whole multiples of each other, where a rounding error in
  // the sampling would show.
  const struct { int width, height; } sizes[] = {{640, 480}, {1280, 960}, {320, 240}, {968, 726}, {64, 48}};
  for (const auto& size : sizes) {
    const platform::PictureScaler scaler(size.width, size.height);
    const std::ptrdiff_t pitch = size.width + 7;  // rows apart by more than their width
    // 0xEE is outside the picture's values of 0 to 15, so a byte that was never written cannot
    // pass for a pixel.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(pitch * size.height), 0xEE);
    scaler.Scale(picture, out.data(), pitch);
    for (int y = 0; y < size.height; ++y) {
      // Adding 0.5 takes the centre of the output pixel, and the cast drops the fraction. With two
      // output rows to one picture row, rows 0 and 1 have centres at 0.25 and 0.75 and both take
      // row 0.
      const int row = static_cast<int>((y + 0.5) * platform::Display::kHeight / size.height);
      for (int x = 0; x < size.width; ++x) {
        const int column = static_cast<int>((x + 0.5) * platform::Display::kWidth / size.width);
        ASSERT_EQ(out[static_cast<std::size_t>(y * pitch + x)], (column + 3 * row) % 16)
            << size.width << "x" << size.height << " at " << x << "," << y;
      }
      // The first of the seven spare bytes after each row must keep its fill value.
      ASSERT_EQ(out[static_cast<std::size_t>(y * pitch + size.width)], 0xEE) << "wrote past the row";
    }
  }
}

// Emptying the folder first keeps files of an earlier run out of the listings. Each caller passes
// its own name, as two cases sharing one would delete each other's files.
fs::path Scratch(const std::string& name) {
  const fs::path dir = fs::path(KEL_BINARY_DIR) / "platform-video" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Directory order is unspecified, so the names are sorted to make comparisons repeatable.
std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(VideoEncoder, KeepsItsFileHiddenUntilFinishedAndThenGivesItItsName) {
  const fs::path dir = Scratch("Finished");
  std::string error;
  auto encoder = platform::video::VideoEncoder::Open({(dir / "run.gif").string(), VideoFormat::Gif, {64, 48}}, error);
  ASSERT_TRUE(encoder) << error;
  // The working file exists as soon as Open succeeds, before any picture is added.
  ASSERT_EQ(FilesIn(dir).size(), 1u);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. The leading dot is what hides the file.
  EXPECT_EQ(FilesIn(dir).front().rfind(".run.gif.", 0), 0u) << "not hidden: " << FilesIn(dir).front();
  ASSERT_TRUE(encoder->AddPicture(BandedPicture(), error)) << error;
  ASSERT_TRUE(encoder->Finish(error)) << error;
  // The whole listing is compared, so a working file left beside the finished one would fail too.
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"run.gif"});
}

TEST(VideoEncoder, LeftUnfinishedLeavesNoFile) {
  const fs::path dir = Scratch("Unfinished");
  std::string error;
  {
    // The encoder lives only in this inner block. Leaving it without Finish destroys the encoder,
    // and the folder is checked after that.
    auto encoder = platform::video::VideoEncoder::Open({(dir / "run.mkv").string(), VideoFormat::Mkv, {64, 48}}, error);
    ASSERT_TRUE(encoder) << error;
    ASSERT_TRUE(encoder->AddPicture(BandedPicture(), error)) << error;
  }
  EXPECT_TRUE(FilesIn(dir).empty());
}

TEST(VideoEncoder, WithoutAPictureFailsAndLeavesNoFile) {
  const fs::path dir = Scratch("NoPicture");
  std::string error;
  auto encoder = platform::video::VideoEncoder::Open({(dir / "run.mp4").string(), VideoFormat::Mp4, {64, 48}}, error);
  ASSERT_TRUE(encoder) << error;
  // Opening succeeds without a picture; it is Finish that reports the failure.
  EXPECT_FALSE(encoder->Finish(error));
  EXPECT_NE(error.find("no picture"), std::string::npos) << error;
  // The encoder is destroyed before the folder is listed, because cleaning up may be left to its
  // destructor.
  encoder.reset();
  EXPECT_TRUE(FilesIn(dir).empty());
}

TEST(VideoEncoder, RefusesAnImpossibleSizeOrFolder) {
  const fs::path dir = Scratch("Refused");
  std::string error;
  // 66x50 is even and above the lower limit but not 4:3, since 66 times 3 is 198 and 50 times 4 is
  // 200. The message must therefore speak of the shape.
  EXPECT_FALSE(platform::video::VideoEncoder::Open({(dir / "run.mp4").string(), VideoFormat::Mp4, {66, 50}}, error));
  EXPECT_NE(error.find("4:3"), std::string::npos) << error;
  EXPECT_FALSE(
      platform::video::VideoEncoder::Open({(dir / "none" / "run.mp4").string(), VideoFormat::Mp4, {64, 48}}, error));
  // The folder "none" was never created, so Open itself must fail, and its message must carry the
  // path that was asked for.
  EXPECT_NE(error.find("none/run.mp4"), std::string::npos) << error;
  EXPECT_TRUE(FilesIn(dir).empty());
}

}  // namespace
