// The window's messages: said once on standard error and kept up for a few
// seconds, the title they make, and the band that shows them on the picture.

#include <gtest/gtest.h>

#if !defined(KEL_NO_WINDOW)

#include <chrono>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "host/picture_geometry.h"
#include "host/sdl/message_band.h"
#include "host/sdl/message_overlay.h"
#include "host/sdl/sdl_handles.h"
#include "host/sdl/window_messages.h"
#include "host/sdl/window_title.h"
#include "machine/font.h"

namespace {

using namespace std::chrono_literals;
using platform::PictureRect;
using platform::sdl::LayOutMessage;
using platform::sdl::MessageBand;
using platform::sdl::WindowMessages;
using platform::sdl::WindowTitle;

TEST(WindowMessages, EachIsWrittenOnceAndStaysUpForThreeSeconds) {
  std::ostringstream log;
  WindowMessages messages(log);
  const WindowMessages::Clock::time_point start{10s};
  EXPECT_EQ(messages.Current(start), "");
  messages.Say("screenshot saved /tmp/kelmorandite-0001.png", start);
  EXPECT_EQ(messages.Current(start + 2999ms), "screenshot saved /tmp/kelmorandite-0001.png");
  EXPECT_EQ(messages.Current(start + 3s), "");
  // A complaint made at every paint is one line, up for as long as it comes.
  messages.Say("the window is too large to paint", start + 4s);
  messages.Say("the window is too large to paint", start + 6s);
  EXPECT_EQ(messages.Current(start + 8500ms), "the window is too large to paint");
  messages.Say("", start + 8600ms);  // nothing to say: the message stays
  EXPECT_EQ(messages.Current(start + 8700ms), "the window is too large to paint");
  messages.Say("mouse given back", start + 8800ms);  // a new one takes its place at once
  EXPECT_EQ(messages.Current(start + 8800ms), "mouse given back");
  messages.Say("the window is too large to paint", start + 20s);  // said again once gone: written again
  EXPECT_EQ(log.str(),
            "kelmorandite: screenshot saved /tmp/kelmorandite-0001.png\n"
            "kelmorandite: the window is too large to paint\n"
            "kelmorandite: mouse given back\n"
            "kelmorandite: the window is too large to paint\n");
}

struct TitleCase {
  const char* name;
  WindowTitle::State state;
  const char* message;
  const char* title;
};

// What the window is doing: whose the mouse is, whether a click would give it
// to the program, and the lasting texts.
WindowTitle::State Doing(bool mouseCaptured, bool fullscreen, bool clickTakesMouse, const char* videoStatus = "",
                         bool holdingEndScreen = false) {
  WindowTitle::State state;
  state.recordingVideo = *videoStatus != '\0';
  state.videoStatus = videoStatus;
  state.holdingEndScreen = holdingEndScreen;
  state.mouseCaptured = mouseCaptured;
  state.fullscreen = fullscreen;
  state.clickTakesMouse = clickTakesMouse;
  return state;
}

class WindowTitleText : public testing::TestWithParam<TitleCase> {};

TEST_P(WindowTitleText, TellsTheMessageOrWhatTheWindowIsDoing) {
  EXPECT_EQ(WindowTitle::Text(GetParam().state, GetParam().message), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    States, WindowTitleText,
    testing::Values(
        // Before the program resets its mouse driver (the help screen), or
        // without one, a click gives the mouse to nothing: no hint.
        TitleCase{"HelpScreen", Doing(false, false, false), "", "Kelmorandite"},
        TitleCase{"ProgramReadsTheMouse", Doing(false, false, true), "", "Kelmorandite - click to take the mouse"},
        TitleCase{"MouseTaken", Doing(true, false, true), "", "Kelmorandite - Ctrl+F10 releases the mouse"},
        TitleCase{"FullscreenHoldsTheMouse", Doing(true, true, true), "", "Kelmorandite"},
        TitleCase{"AMessageComesFirst", Doing(false, false, true), "screenshot saved /tmp/a.png",
                  "Kelmorandite - screenshot saved /tmp/a.png"},
        TitleCase{"RecordingStaysBesideAMessage", Doing(false, false, false, "recording kelmorandite-0001.mp4"),
                  "mouse given back", "Kelmorandite - recording kelmorandite-0001.mp4 - mouse given back"},
        TitleCase{"EndScreen", Doing(false, false, false, "", true), "",
                  "Kelmorandite - the program has ended: a key or a click closes the window"}),
    [](const auto& row) { return std::string(row.param.name); });

struct BandCase {
  const char* name;
  PictureRect picture;
  int scale;
};

class MessageBandLayout : public testing::TestWithParam<BandCase> {};

// One step of scale for each 640 x 480 the picture holds, in the picture's
// bottom text row (rows 336 to 349, under the viewer's frame box), centred.
TEST_P(MessageBandLayout, ScalesWithThePictureAndStaysUnderTheFrameBox) {
  const PictureRect picture = GetParam().picture;
  const MessageBand band = LayOutMessage("video saved /tmp/kelmorandite-0001.mp4", picture);
  EXPECT_EQ(band.scale, GetParam().scale);
  EXPECT_EQ(band.text, "video saved /tmp/kelmorandite-0001.mp4");
  EXPECT_EQ(band.rect.height, 16 * band.scale);
  EXPECT_EQ(band.rect.width, (38 * 8 + 2 * 4) * band.scale);  // 38 characters and the margins
  EXPECT_LE(std::abs((band.rect.x - picture.x) - (picture.x + picture.width - band.rect.x - band.rect.width)), 1);
  const double firstRow = (band.rect.y - picture.y) * 350.0 / picture.height;
  const double endRow = (band.rect.y + band.rect.height - picture.y) * 350.0 / picture.height;
  EXPECT_GE(firstRow, 336.0);
  EXPECT_LE(endRow, 350.0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, MessageBandLayout,
                         testing::Values(BandCase{"Window640x480", {0, 0, 640, 480}, 1},
                                         BandCase{"Window1280x960", {0, 0, 1280, 960}, 2},
                                         BandCase{"Fullscreen1366x768", {171, 0, 1024, 768}, 1},
                                         BandCase{"Fullscreen1920x1080", {240, 0, 1440, 1080}, 2},
                                         BandCase{"Fullscreen2560x1440", {320, 0, 1920, 1440}, 3},
                                         BandCase{"Letterboxed", {0, 60, 800, 600}, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(MessageBandLayout, ALongLineFirstGetsSmallerThenLosesItsMiddle) {
  const std::string path = "screenshot saved /home/someone/" + std::string(40, 'p') + "/kelmorandite-0001.png";
  const MessageBand smaller = LayOutMessage(path, {0, 0, 1280, 960});  // 93 characters: too long at two steps
  EXPECT_EQ(smaller.scale, 1);
  EXPECT_EQ(smaller.text, path);
  const MessageBand shortened = LayOutMessage(path, {0, 0, 640, 480});  // 78 fit across
  EXPECT_EQ(shortened.scale, 1);
  EXPECT_EQ(shortened.text.size(), 78u);
  EXPECT_EQ(shortened.text.substr(0, 20), "screenshot saved /ho");
  EXPECT_NE(shortened.text.find("..."), std::string::npos);
  EXPECT_EQ(shortened.text.substr(shortened.text.size() - 22), "/kelmorandite-0001.png");
  EXPECT_LE(shortened.rect.width, 640);
}

TEST(MessageBandLayout, ShowsOtherBytesAsQuestionMarksAndNothingForNoMessageOrNoPicture) {
  EXPECT_EQ(LayOutMessage("saved /tmp/\xc3\xa9t\xc3\xa9\n.png", {0, 0, 640, 480}).text, "saved /tmp/??t??\?.png");
  EXPECT_EQ(LayOutMessage("", {0, 0, 640, 480}), MessageBand{});
  EXPECT_EQ(LayOutMessage("mouse given back", {0, 0, 0, 0}), MessageBand{});
}

// Each pixel of a glyph a square of scale x scale in the ink, everything
// else of the band the background.
TEST(MessageBandPaint, DrawsTheMachinesGlyphsScaledOnTheBand) {
  constexpr std::uint32_t kBackground = 0x181820, kInk = 0xE8E8E8;
  const MessageBand band = LayOutMessage("Ag", {0, 0, 1280, 960});
  ASSERT_EQ(band.scale, 2);
  const int width = band.rect.width, height = band.rect.height;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0);
  platform::sdl::PaintMessageBand(band, kBackground, kInk, pixels.data(), width * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int glyphX = x / 2 - 4, glyphY = y / 2 - 1;
      bool lit = false;
      if (glyphX >= 0 && glyphX < 16 && glyphY >= 0 && glyphY < platform::kGlyphRows) {
        const platform::Glyph& glyph = platform::GlyphFor(static_cast<unsigned char>("Ag"[glyphX / 8]));
        lit = (glyph[static_cast<std::size_t>(glyphY)] & (0x80u >> (glyphX % 8))) != 0;
      }
      ASSERT_EQ(pixels[static_cast<std::size_t>(y * width + x)], lit ? kInk : kBackground) << x << "," << y;
    }
  }
}

// The graphics card's path draws the band with the renderer over the picture
// it has copied; SDL's software renderer on a surface stands in for the card.
TEST(MessageOverlay, DrawsTheBandWithTheRendererWhereTheLayoutPutsIt) {
  const platform::sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 1280, 960, 32, SDL_PIXELFORMAT_RGB888));
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  const platform::sdl::RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  platform::sdl::MessageOverlay overlay;
  EXPECT_TRUE(overlay.Set("video saved /tmp/kelmorandite-0001.mp4"));
  EXPECT_FALSE(overlay.Set("video saved /tmp/kelmorandite-0001.mp4"));
  const PictureRect picture{0, 0, 1280, 960};
  overlay.PaintWithRenderer(renderer.get(), picture);
  SDL_RenderPresent(renderer.get());

  const MessageBand band = LayOutMessage(overlay.Text(), picture);
  std::vector<std::uint32_t> expected(static_cast<std::size_t>(band.rect.width * band.rect.height));
  platform::sdl::PaintMessageBand(band, 0x181820, 0xE8E8E8, expected.data(), band.rect.width * 4);
  const auto* const pixels = static_cast<const std::uint8_t*>(surface->pixels);
  int differing = 0, outside = 0;
  for (int y = 0; y < 960; ++y) {
    for (int x = 0; x < 1280; ++x) {
      std::uint32_t value = 0;
      std::memcpy(&value, pixels + y * surface->pitch + x * 4, sizeof value);
      value &= 0xFFFFFF;
      const bool inBand = x >= band.rect.x && x < band.rect.x + band.rect.width && y >= band.rect.y &&
                          y < band.rect.y + band.rect.height;
      if (!inBand) {
        outside += value != 0 ? 1 : 0;
      } else {
        const std::size_t at = static_cast<std::size_t>((y - band.rect.y) * band.rect.width + (x - band.rect.x));
        differing += value != expected[at] ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(outside, 0);
}

}  // namespace

#endif  // !KEL_NO_WINDOW
