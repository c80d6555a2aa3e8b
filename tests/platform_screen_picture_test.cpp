// The picture of what the monitor shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "host/picture_hash.h"
#include "machine/display.h"
#include "machine/font.h"
#include "machine/screen_picture.h"

namespace {

using platform::Display;
using platform::RenderScreen;
using platform::ScreenPicture;

TEST(ScreenPicture, InGraphicsModeIsTheDisplayedPageNotTheDrawingPage) {
  Display display;
  display.SetGraphicsMode();
  display.SetPixel({1, 1}, 4);  // page 0
  display.SelectPages(1, 1);
  display.SetPixel({639, 349}, 12);  // page 1
  display.SelectPages(0, 1);
  display.SetPixel({5, 5}, 2);  // page 0, out of view
  const ScreenPicture picture = RenderScreen(display);
  EXPECT_TRUE(std::equal(picture.begin(), picture.end(), display.PagePixels(1).begin()));
  EXPECT_EQ(picture[639 + 349 * 640], 12);
  EXPECT_EQ(picture[1 + 640], 0);
}

TEST(ScreenPicture, InTextModeDrawsEachCellsGlyphInItsForegroundOnItsBackground) {
  Display display;
  display.SetColours(15, 2);
  display.Write("KELMORANDITE");
  display.SetColours(7, 0);
  display.SetCursor(25, 80);
  display.Write("Z");
  ScreenPicture picture;
  picture.fill(99);
  RenderScreen(display, picture);

  auto checkCell = [&](int row, int column, char c, int foreground, int background) {
    const platform::Glyph& glyph = platform::GlyphFor(static_cast<unsigned char>(c));
    for (int line = 0; line < Display::kCellHeight; ++line) {
      for (int bit = 0; bit < Display::kCellWidth; ++bit) {
        const bool ink = (glyph[static_cast<std::size_t>(line)] & (0x80u >> bit)) != 0;
        const int x = (column - 1) * Display::kCellWidth + bit, y = (row - 1) * Display::kCellHeight + line;
        ASSERT_EQ(picture[static_cast<std::size_t>(y * Display::kWidth + x)], ink ? foreground : background)
            << "row " << row << ", column " << column << ", pixel " << bit << ", " << line;
      }
    }
  };
  checkCell(1, 1, 'K', 15, 2);
  checkCell(1, 12, 'E', 15, 2);
  checkCell(1, 13, ' ', 7, 0);
  checkCell(25, 80, 'Z', 7, 0);
  checkCell(12, 40, ' ', 7, 0);
  // Every pixel was painted.
  for (const std::uint8_t pixel : picture) ASSERT_LE(pixel, 15);
}

TEST(ScreenPicture, FollowsTheModeBackToText) {
  Display display;
  display.SetGraphicsMode();
  display.SetPixel({0, 0}, 15);
  display.SetTextMode();
  const ScreenPicture picture = RenderScreen(display);
  for (const std::uint8_t pixel : picture) ASSERT_EQ(pixel, 0);  // blank cells, background 0
}

// The golden references hold these hashes, so every build must make them:
// the values are those of the xxhsum tool (-H3) over the same bytes, which
// take the hash's short path, the long path just past where the vector
// variant takes over, and a whole picture.
TEST(PictureHash, IsXxh3OfTheBytesInEveryBuild) {
  ScreenPicture pattern;
  for (int y = 0; y < Display::kHeight; ++y) {
    for (int x = 0; x < Display::kWidth; ++x)
      pattern[static_cast<std::size_t>(y * Display::kWidth + x)] = (x * 7 + y * 3) % 16;
  }
  EXPECT_EQ(platform::HashBytes(pattern.data(), 100), 0x24e641864a23a9f2u);
  EXPECT_EQ(platform::HashBytes(pattern.data(), 5003), 0x3a5a5518852ef749u);
  EXPECT_EQ(platform::PictureHash(pattern), 0xe76e10c56184387du);
}

TEST(PictureHash, OfTheDisplayIsTheHashOfWhatItShowsInEitherMode) {
  Display display;
  display.Write("KELMORANDITE");
  EXPECT_EQ(platform::PictureHash(display), platform::PictureHash(RenderScreen(display)));
  display.SetGraphicsMode();
  display.SelectPages(1, 1);
  display.SetPixel({639, 349}, 12);
  display.SelectPages(1, 0);
  display.SetPixel({3, 3}, 9);  // page 1, drawn out of sight
  EXPECT_EQ(platform::PictureHash(display), platform::PictureHash(RenderScreen(display)));
  EXPECT_NE(platform::PictureHash(display), platform::HashBytes(display.PagePixels(1).data(), sizeof(Display::Page)));
}

}  // namespace
