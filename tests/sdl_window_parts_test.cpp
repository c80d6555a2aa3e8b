// The window's arithmetic and settings: where the picture goes, how large the
// window opens, how screenshots scale, the pacing schedule, the text left on
// the terminal.

#include <gtest/gtest.h>

#if !defined(KEL_NO_WINDOW)

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/sdl/frame_pacer.h"
#include "host/sdl/picture_fit.h"
#include "host/sdl/picture_painter.h"
#include "host/sdl/pump_ticker.h"
#include "host/sdl/terminal_text.h"
#include "host/sdl/window_settings.h"
#include "machine/display.h"
#include "machine/key_trap.h"

namespace {

using platform::Display;
using platform::PictureRect;
using platform::sdl::FitPicture;
using platform::sdl::FramePacer;

struct FitCase {
  const char* name;
  int outputWidth, outputHeight;
  PictureRect expected;
};

void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

class PictureFit : public testing::TestWithParam<FitCase> {};

// The window's own rule beside the shared geometry: never more than 8192
// pixels painted on a side.
TEST_P(PictureFit, KeepsFourToThreeCentredAndPaintsAtMost8192OnASide) {
  const FitCase& c = GetParam();
  EXPECT_EQ(FitPicture(c.outputWidth, c.outputHeight), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, PictureFit,
    testing::Values(FitCase{"wide_full_hd_gets_side_bars", 1920, 1080, {240, 0, 1440, 1080}},
                    FitCase{"largest_painted", 8192, 6144, {0, 0, 8192, 6144}},
                    FitCase{"huge_square_paints_at_most_8192_centred", 23200, 23200, {7504, 8528, 8192, 6144}},
                    FitCase{"huge_and_wide", 32767, 7000, {12287, 428, 8192, 6144}},
                    FitCase{"nothing_to_draw_on", 0, 480, {0, 0, 0, 0}}),
    [](const testing::TestParamInfo<FitCase>& param) { return param.param.name; });

TEST(WindowScale, OpensAtTheLargestWholeMultipleOf640x480ThatFitsTheDesktop) {
  const std::map<std::pair<int, int>, int> cases = {
      {{1280, 1024}, 2}, {{1920, 1050}, 2}, {{2560, 1400}, 2}, {{2560, 1440}, 3},
      {{3840, 2110}, 4}, {{1279, 2000}, 1}, {{800, 600}, 1},   {{320, 200}, 1},
  };
  for (const auto& [desktop, scale] : cases) {
    EXPECT_EQ(platform::sdl::OpeningScale(desktop.first, desktop.second), scale)
        << desktop.first << "x" << desktop.second;
  }
}

TEST(ShotScale, IsTheWholeMultipleThatTheShownPictureHolds) {
  EXPECT_EQ(platform::sdl::ShotScale({0, 0, 640, 480}), 1);
  EXPECT_EQ(platform::sdl::ShotScale({0, 0, 1279, 959}), 1);
  EXPECT_EQ(platform::sdl::ShotScale({240, 0, 1440, 1080}), 2);
  EXPECT_EQ(platform::sdl::ShotScale({0, 0, 2880, 2160}), 4);
  EXPECT_EQ(platform::sdl::ShotScale({0, 0, 100, 75}), 1);
}

TEST(ScalePicture, StretchesEachPixelToItsShareOfTheShownPicture) {
  std::vector<std::uint8_t> picture(Display::kWidth * Display::kHeight, 0);
  for (int y = 0; y < Display::kHeight; ++y) {
    for (int x = 0; x < Display::kWidth; ++x) {
      picture[static_cast<std::size_t>(y * Display::kWidth + x)] = static_cast<std::uint8_t>((x + y) % 16);
    }
  }
  for (int scale = 1; scale <= 3; ++scale) {
    const std::vector<std::uint8_t> scaled = platform::sdl::ScalePicture(picture.data(), scale);
    const int width = 640 * scale;
    const int height = 480 * scale;
    ASSERT_EQ(scaled.size(), static_cast<std::size_t>(width * height));
    std::vector<int> rowsPerSourceRow(Display::kHeight, 0);
    for (int y = 0; y < height; ++y) {
      const int source = static_cast<int>((2LL * y + 1) * 350 / (2LL * height));
      ++rowsPerSourceRow[static_cast<std::size_t>(source)];
      for (int x = 0; x < width; x += 7) {
        ASSERT_EQ(scaled[static_cast<std::size_t>(y * width + x)], (x / scale + source) % 16)
            << "scale " << scale << " at " << x << "," << y;
      }
    }
    // Every source row is shown, none more than one output row taller than another.
    for (const int rows : rowsPerSourceRow) {
      EXPECT_GE(rows, (480 * scale) / 350);
      EXPECT_LE(rows, (480 * scale) / 350 + 1);
    }
  }
}

// The window paints the same pixels that a screenshot of that size holds,
// into rows of any pitch, leaving the bytes beyond each row alone.
TEST(PicturePainter, PaintsEachShownPixelFromThePicturePixelUnderItsCentre) {
  platform::ScreenPicture picture{};
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16);
  platform::sdl::PicturePainter::Colours colours{};
  for (std::uint32_t i = 0; i < 16; ++i) colours[i] = 0xA0000000u + i;
  platform::sdl::PicturePainter painter;
  for (const int scale : {1, 2}) {
    const int width = 640 * scale;
    const int height = 480 * scale;
    const int pitchWords = width + 3;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitchWords * height), 0xDEADBEEFu);
    painter.Paint(picture, colours, pixels.data(), pitchWords * 4, width, height);
    const std::vector<std::uint8_t> expected = platform::sdl::ScalePicture(picture.data(), scale);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        ASSERT_EQ(pixels[static_cast<std::size_t>(y * pitchWords + x)],
                  0xA0000000u + expected[static_cast<std::size_t>(y * width + x)])
            << "scale " << scale << " at " << x << "," << y;
      }
      ASSERT_EQ(pixels[static_cast<std::size_t>(y * pitchWords + width)], 0xDEADBEEFu);
    }
  }
  // Sizes that are no whole multiple paint every column and row, none twice more than its neighbours.
  std::vector<std::uint32_t> odd(1000 * 751, 0);
  painter.Paint(picture, colours, odd.data(), 1000 * 4, 1000, 751);
  EXPECT_EQ(odd[0], 0xA0000000u + picture[0]);
  EXPECT_EQ(odd[1000 * 751 - 1], 0xA0000000u + picture[picture.size() - 1]);
}

// After a paint into the same pixels, only what changed is painted again, and
// the pixels end as a whole paint of the new picture would leave them.
TEST(PicturePainter, PaintsOnlyTheChangedRunsOfEachChangedRowIntoTheSamePixels) {
  platform::ScreenPicture before{};
  for (std::size_t i = 0; i < before.size(); ++i) before[i] = static_cast<std::uint8_t>((i * 5 + i / 640) % 16);
  platform::ScreenPicture after = before;
  for (int y = 100; y < 103; ++y) {
    for (int x = 200; x < 260; ++x) after[static_cast<std::size_t>(y * 640 + x)] ^= 9;
  }
  after[300 * 640 + 7] ^= 1;
  after[300 * 640 + 600] ^= 1;  // between the two, row 300 stays as it was
  // Runs across the 512th column (where the row's words are counted on in a
  // second register), and runs that begin and end at odd columns.
  for (int x = 503; x < 522; ++x) after[static_cast<std::size_t>(200 * 640 + x)] ^= 3;
  for (int x = 101; x < 117; x += 2) after[static_cast<std::size_t>(201 * 640 + x)] ^= 6;
  after[201 * 640 + 333] ^= 12;
  platform::sdl::PicturePainter::Colours colours{};
  for (std::uint32_t i = 0; i < 16; ++i) colours[i] = 0xB0000000u + i;
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{640, 480}, Size{1280, 960}, Size{1920, 200}, Size{1000, 751}, Size{2000, 300},
                          Size{4000, 300}, Size{6000, 400}}) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    const int pitchWords = size.width + 5;
    const std::size_t words = static_cast<std::size_t>(pitchWords) * static_cast<std::size_t>(size.height);
    std::vector<std::uint32_t> expected(words, 0xDEADBEEFu);
    platform::sdl::PicturePainter whole;
    whole.Paint(after, colours, expected.data(), pitchWords * 4, size.width, size.height);

    std::vector<std::uint32_t> pixels(words, 0xDEADBEEFu);
    platform::sdl::PicturePainter painter;
    platform::ScreenPicture painted{};
    EXPECT_EQ(
        painter.PaintChanges(before, painted, colours, pixels.data(), pitchWords * 4, size.width, size.height).height,
        size.height);  // nothing remembered: all of it
    EXPECT_EQ(painted, before);
    auto start = [](int index, int count, int shown) {
      int first = 0;
      while ((2LL * first + 1) * count / (2LL * shown) < index) ++first;
      return first;
    };
    // Pixels marked where nothing changed must stay marked.
    const std::size_t untouched[] = {
        0, static_cast<std::size_t>(start(300, 350, size.height) * pitchWords + start(300, 640, size.width)),
        static_cast<std::size_t>(start(200, 350, size.height) * pitchWords + start(540, 640, size.width))};
    for (const std::size_t at : untouched) pixels[at] = 0x12345678u;
    const PictureRect changed =
        painter.PaintChanges(after, painted, colours, pixels.data(), pitchWords * 4, size.width, size.height);
    EXPECT_EQ(painted, after);
    for (const std::size_t at : untouched) {
      EXPECT_EQ(pixels[at], 0x12345678u);
      pixels[at] = expected[at];
    }
    EXPECT_EQ(pixels, expected);
    // The rectangle holds the changed picture pixels (columns 7 to 600, rows 100 to 300) and no more.
    EXPECT_EQ(changed.x, start(7, 640, size.width));
    EXPECT_EQ(changed.x + changed.width, start(601, 640, size.width));
    EXPECT_EQ(changed.y, start(100, 350, size.height));
    EXPECT_EQ(changed.y + changed.height, start(301, 350, size.height));
    EXPECT_EQ(
        painter.PaintChanges(after, painted, colours, pixels.data(), pitchWords * 4, size.width, size.height).width, 0);
  }
}

TEST(PicturePainter, PaintsAllAgainInOtherColoursAtAnotherSizeOrAfterForgetting) {
  platform::ScreenPicture picture{};
  picture[5] = 3;
  platform::sdl::PicturePainter::Colours colours{};
  for (std::uint32_t i = 0; i < 16; ++i) colours[i] = i;
  std::vector<std::uint32_t> pixels(1280 * 960, 0);
  platform::sdl::PicturePainter painter;
  painter.Paint(picture, colours, pixels.data(), 1280 * 4, 1280, 960);
  auto whole = [](const PictureRect& rect, int width, int height) {
    return rect.x == 0 && rect.y == 0 && rect.width == width && rect.height == height;
  };
  platform::ScreenPicture painted{};
  colours[0] = 99;
  EXPECT_TRUE(whole(painter.PaintChanges(picture, painted, colours, pixels.data(), 1280 * 4, 1280, 960), 1280, 960));
  EXPECT_EQ(pixels[1280 * 960 - 1], 99u);
  EXPECT_TRUE(whole(painter.PaintChanges(picture, painted, colours, pixels.data(), 640 * 4, 640, 480), 640, 480));
  painter.Forget();
  // A repaint of the picture painted, after forgetting: all of it.
  EXPECT_TRUE(whole(painter.PaintChanges(painted, painted, colours, pixels.data(), 640 * 4, 640, 480), 640, 480));
  EXPECT_EQ(painter.PaintChanges(picture, painted, colours, pixels.data(), 640 * 4, 640, 480).width, 0);
}

// While the window waits and pumps the events itself, the ticker asks for no
// pump; released, it asks again: whether the hold had no expected end, an
// end that passed while it was still held, or an end far off (released early).
TEST(PumpTicker, AsksForNoPumpWhileHeldAndAsksAgainOnceReleased) {
  using namespace std::chrono_literals;
  using Clock = platform::sdl::PumpTicker::Clock;
  struct Hold {
    const char* name;
    std::optional<Clock::duration> endsIn;
  };
  for (const Hold& hold : {Hold{"no end", std::nullopt}, Hold{"an end passed", 5ms}, Hold{"an end far off", 3600s}}) {
    SCOPED_TRACE(hold.name);
    platform::KeyTrap trap;
    platform::sdl::PumpTicker ticker(trap, 1ms);
    ticker.Hold(hold.endsIn ? Clock::now() + *hold.endsIn : Clock::time_point::max());
    trap.LowerFlag();
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(trap.EventPending());
    ticker.Release();
    for (int wait = 0; wait < 5000 && !trap.EventPending(); ++wait) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(trap.EventPending());
  }
}

TEST(FramePacer, ShowsAtTicksOfItsOwnClockAndStartsAfreshWhenLate) {
  using namespace std::chrono_literals;
  FramePacer pacer(50.0);  // 20 ms a tick
  ASSERT_TRUE(pacer.Paced());
  EXPECT_EQ(pacer.FrameInterval(), 20ms);
  const FramePacer::Clock::time_point start{1s};
  EXPECT_EQ(pacer.ShowAt(start), start);               // the first picture at once
  EXPECT_EQ(pacer.ShowAt(start + 3ms), start + 20ms);  // drawn quickly: held to the tick
  EXPECT_EQ(pacer.ShowAt(start + 25ms), start + 40ms);
  EXPECT_EQ(pacer.ShowAt(start + 45ms), start + 60ms);  // the schedule, not the drawing, sets the pace
  EXPECT_EQ(pacer.ShowAt(start + 70ms), start + 80ms);
  EXPECT_EQ(pacer.ShowAt(start + 110ms), start + 110ms);  // 10 ms late: shown now, schedule kept
  EXPECT_EQ(pacer.ShowAt(start + 121ms), start + 121ms);  // 1 ms late: the same
  EXPECT_EQ(pacer.ShowAt(start + 500ms), start + 500ms);  // long late (a key wait): afresh
  EXPECT_EQ(pacer.ShowAt(start + 501ms), start + 520ms);
}

TEST(FramePacer, ARateOfZeroShowsEveryPictureAtOnce) {
  FramePacer pacer(0.0);
  EXPECT_FALSE(pacer.Paced());
  const FramePacer::Clock::time_point now{std::chrono::seconds(5)};
  EXPECT_EQ(pacer.ShowAt(now), now);
  EXPECT_EQ(pacer.ShowAt(now), now);
}

TEST(FramePacer, SixtyHertzGivesTheIntroAndCreditsTheirLengthOnAnyMachine) {
  FramePacer pacer;
  const FramePacer::Clock::time_point start{};
  FramePacer::Clock::time_point shown = start;
  for (int frame = 0; frame < 469; ++frame) shown = pacer.ShowAt(shown);  // frames drawn in no time
  EXPECT_NEAR(std::chrono::duration<double>(shown - start).count(), 468.0 / 60.0, 1e-6);
}

TEST(TerminalText, TrimsEachRowAndDropsTheEmptyRowsAtTheEnd) {
  Display display;
  display.SetCursor(1, 1);
  display.WriteLine("Inititializing Mouse...");
  display.WriteLine("Mouse NOT found (Check Mouse driver)   ");
  display.SetCursor(5, 3);
  display.Write("x");
  EXPECT_EQ(platform::sdl::TerminalText(display.Text()),
            "Inititializing Mouse...\nMouse NOT found (Check Mouse driver)\n\n\n  x\n");
}

TEST(TerminalText, IsEmptyForABlankScreen) {
  Display display;
  EXPECT_EQ(platform::sdl::TerminalText(display.Text()), "");
}

std::optional<std::string> From(const std::map<std::string, std::string>& environment, const char* name) {
  const auto found = environment.find(name);
  if (found == environment.end()) return std::nullopt;
  return found->second;
}

TEST(WindowSettings, ComeFromTheEnvironmentWithWarningsForValuesThatCannotBeUsed) {
  const auto read = [](std::map<std::string, std::string> environment) {
    return platform::sdl::SettingsFromEnvironment([&](const char* name) { return From(environment, name); });
  };
  const auto defaults = read({});
  EXPECT_EQ(defaults.frameRateHz, 60.0);
  EXPECT_TRUE(defaults.mousePresent);
  EXPECT_FALSE(defaults.recordFile);
  EXPECT_EQ(defaults.scaling, platform::sdl::ScalingChoice::sharp);
  EXPECT_FALSE(defaults.startFullscreen);
  EXPECT_TRUE(defaults.restWhenMinimized);
  EXPECT_FALSE(defaults.picturesFolder);
  EXPECT_TRUE(defaults.warnings.empty());

  const auto chosen = read({{"KELMORANDITE_SCALING", "integer"},
                            {"KELMORANDITE_FULLSCREEN", "yes"},
                            {"KELMORANDITE_REST", "off"},
                            {"KELMORANDITE_PICTURES", "/tmp/shots"},
                            {"KELMORANDITE_VIDEOS", "/tmp/films"}});
  EXPECT_EQ(chosen.scaling, platform::sdl::ScalingChoice::integer);
  EXPECT_TRUE(chosen.startFullscreen);
  EXPECT_FALSE(chosen.restWhenMinimized);
  EXPECT_EQ(chosen.picturesFolder, "/tmp/shots");
  EXPECT_EQ(chosen.videosFolder, "/tmp/films");
  EXPECT_TRUE(chosen.warnings.empty());
  for (const char* bad : {"Sharp", "smooth", "2"}) {
    const auto settings = read({{"KELMORANDITE_SCALING", bad}});
    EXPECT_EQ(settings.scaling, platform::sdl::ScalingChoice::sharp) << bad;
    EXPECT_EQ(settings.warnings.size(), 1u) << bad;
  }

  const auto set = read({{"KELMORANDITE_HZ", "0"}, {"KELMORANDITE_NO_MOUSE", "1"}, {"KELMORANDITE_RECORD", "run.txt"}});
  EXPECT_EQ(set.frameRateHz, 0.0);
  EXPECT_FALSE(set.mousePresent);
  EXPECT_EQ(set.recordFile, "run.txt");

  for (const char* no : {"0", "false", "No", "OFF"})
    EXPECT_TRUE(read({{"KELMORANDITE_NO_MOUSE", no}}).mousePresent) << no;
  for (const char* yes : {"1", "yes", "true"}) EXPECT_FALSE(read({{"KELMORANDITE_NO_MOUSE", yes}}).mousePresent) << yes;
  EXPECT_FALSE(defaults.debug);
  for (const char* no : {"0", "false", "No", "OFF"}) EXPECT_FALSE(read({{"KELMORANDITE_DEBUG", no}}).debug) << no;
  for (const char* yes : {"1", "yes", "true"}) EXPECT_TRUE(read({{"KELMORANDITE_DEBUG", yes}}).debug) << yes;
  for (const double rate : {1.0, 70.5, 1000.0}) {
    EXPECT_EQ(read({{"KELMORANDITE_HZ", std::to_string(rate)}}).frameRateHz, rate) << rate;
  }
  // Rates too slow to pace: their period in clock ticks would overflow.
  for (const char* bad : {"fast", "-1", "60Hz", "1e9", "nan", "1e-12", "0.5", "1000.5"}) {
    const auto settings = read({{"KELMORANDITE_HZ", bad}});
    EXPECT_EQ(settings.frameRateHz, 60.0) << bad;
    EXPECT_EQ(settings.warnings.size(), 1u) << bad;
  }
}

}  // namespace

#endif  // !KEL_NO_WINDOW
