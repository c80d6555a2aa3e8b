// Capturing a rectangle into an image array and placing it back.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "machine/display.h"
#include "machine/image_buffer.h"

namespace {

using platform::Display;
using platform::ImageBuffer;
using platform::LogicalPoint;
using platform::PlaceAction;

// Nothing checks the range: an x of kWidth or more reads from the next row, so callers keep to
// real pixels.
std::uint8_t At(const Display& display, int x, int y) {
  return display.PagePixels(display.DrawingPage())[static_cast<std::size_t>(y * Display::kWidth + x)];
}

// Colour (x * 7 + y * 3) mod 16 everywhere: every colour, no two neighbours alike.
void PaintPattern(Display& display) {
  // SetPixel takes logical points, so this has to run before a logical window or viewport is set,
  // while coordinates equal screen pixels. A step right changes the colour by 7 and a step down by
  // 3, so a capture shifted by one pixel shows up.
  for (int y = 0; y < Display::kHeight; ++y) {
    for (int x = 0; x < Display::kWidth; ++x) {
      display.SetPixel({static_cast<float>(x), static_cast<float>(y)}, (x * 7 + y * 3) % 16);
    }
  }
}

// The count must not exceed ByteCapacity, since the copy reads straight from the image's memory.
std::vector<std::uint8_t> BytesOf(const ImageBuffer& image, std::size_t count) {
  return std::vector<std::uint8_t>(image.Bytes(), image.Bytes() + count);
}

TEST(Capture, WritesTheSizeWordsThenFourBitPlanesPerRowLeftmostPixelInTheTopBit) {
  Display display;
  display.SetGraphicsMode();
  // A 10 x 2 image at (3, 5): row 0 colours 0 to 9, row 1 colours 15 down to 6.
  for (int x = 0; x < 10; ++x) {
    display.SetPixel({static_cast<float>(3 + x), 5}, x);
    display.SetPixel({static_cast<float>(3 + x), 6}, 15 - x);
  }
  // Eleven four-byte elements make 44 bytes, and the capture needs 20, which leaves a tail for the
  // last check to look at.
  ImageBuffer image(10);
  display.Capture({12, 6}, {3, 5}, image);  // corners in either order

  // The size words have their low byte first. Plane 0 of row 0 holds bit 0 of colours 0 to 9,
  // 0101010101, padded with zeros to 0x55 0x40. Plane 3 is set just for colours 8 and 9, the ninth
  // and tenth pixels, giving 0x00 0xC0.
  const std::vector<std::uint8_t> expected = {
      0x0A, 0x00, 0x02, 0x00,                          // width 10, height 2
      0x55, 0x40, 0x33, 0x00, 0x0F, 0x00, 0x00, 0xC0,  // row 0: planes 0, 1, 2, 3
      0xAA, 0x80, 0xCC, 0xC0, 0xF0, 0xC0, 0xFF, 0x00,  // row 1
  };
  ASSERT_EQ(platform::CaptureByteCount(10, 2), expected.size());
  EXPECT_EQ(BytesOf(image, expected.size()), expected);
  EXPECT_EQ(image.Width(), 10);
  EXPECT_EQ(image.Height(), 2);
  // Nothing beyond the capture is touched.
  EXPECT_EQ(BytesOf(image, image.ByteCapacity()).back(), 0);
}

TEST(Capture, OfTheTitleSizeFillsExactly2804Bytes) {
  Display display;
  display.SetGraphicsMode();
  PaintPattern(display);
  ImageBuffer image(8300);
  display.Capture({0, 0}, {199, 27}, image);
  EXPECT_EQ(image.Width(), 200);
  EXPECT_EQ(image.Height(), 28);
  const std::vector<std::uint8_t> bytes = BytesOf(image, image.ByteCapacity());
  // Byte 2803 is plane 3 for columns 192 to 199 of row 27. The pattern has colours of 8 and above
  // there, so a zero would mean the capture stopped short.
  EXPECT_NE(bytes[2803], 0);
  for (std::size_t i = 2804; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << i;
}

TEST(Capture, ThroughTheLogicalWindowTakesTheRoundedPixels) {
  Display display;
  display.SetGraphicsMode();
  PaintPattern(display);
  // The window comes after PaintPattern, so the pattern stays in screen pixels while the capture
  // goes through the mapping.
  display.SetLogicalWindow({-160, -100}, {160, 100});
  display.SetViewport(11, 16, 629, 334);
  ImageBuffer image(1300);
  // (-159, 93) is pixel (13, 323); the capture reaches 118 columns and 10 rows further.
  display.Capture({-159, 93}, {-159 + 118 * 320.0f / 618, 93 + 10 * 200.0f / 318}, image);
  EXPECT_EQ(image.Width(), 119);
  EXPECT_EQ(image.Height(), 11);
  // Without this the pattern would still be on the page and the loop would pass even if Place did
  // nothing.
  display.Clear();
  display.Place({-159, 93}, image, PlaceAction::Copy);
  // What the rectangle (13, 323)-(131, 333) showed is back on it.
  for (int y = 323; y <= 333; ++y) {
    for (int x = 13; x <= 131; ++x) ASSERT_EQ(At(display, x, y), (x * 7 + y * 3) % 16) << x << ", " << y;
  }
  // The pattern had colour 5 here and colour 1 at the next point, so zeros show that the placed
  // image did not spill over.
  EXPECT_EQ(At(display, 132, 323), 0);
  EXPECT_EQ(At(display, 13, 322), 0);
}

TEST(Place, ByCopyPutsTheCapturedPixelsAndLeavesTheirNeighbours) {
  Display display;
  display.SetGraphicsMode();
  PaintPattern(display);
  ImageBuffer image(100);
  // Thirteen columns use 5 bits of each plane's second byte. The other 3 bits must not be drawn,
  // or columns 413 to 415 would change.
  display.Capture({20, 30}, {32, 36}, image);  // 13 x 7: the last byte of each plane is partly used
  // This is a copy rather than a reference, because Place alters the page it is compared with.
  const Display::Page before = display.PagePixels(0);

  display.Place({400, 200}, image, PlaceAction::Copy);
  for (int y = 195; y < 212; ++y) {
    for (int x = 395; x < 420; ++x) {
      const bool inside = x >= 400 && x < 413 && y >= 200 && y < 207;
      // The source is 380 columns left and 170 rows up: (400, 200) must show what was at (20, 30).
      const std::uint8_t expected = inside ? before[static_cast<std::size_t>((y - 170) * Display::kWidth + x - 380)]
                                           : before[static_cast<std::size_t>(y * Display::kWidth + x)];
      ASSERT_EQ(At(display, x, y), expected) << x << ", " << y;
    }
  }
}

TEST(Place, ByExclusiveOrCombinesAndASecondPlacementRestoresThePage) {
  Display display;
  display.SetGraphicsMode();
  PaintPattern(display);
  ImageBuffer image(1300);
  display.Capture({0, 0}, {118, 10}, image);
  const Display::Page before = display.PagePixels(0);

  display.Place({300, 100}, image, PlaceAction::Xor);
  for (int y = 100; y < 111; ++y) {
    for (int x = 300; x < 419; ++x) {
      const auto original = before[static_cast<std::size_t>(y * Display::kWidth + x)];
      const auto placed = before[static_cast<std::size_t>((y - 100) * Display::kWidth + x - 300)];
      ASSERT_EQ(At(display, x, y), original ^ placed) << x << ", " << y;
    }
  }
  // Applying the same value twice cancels it, as (a ^ b) ^ b = a, and the comparison then covers
  // the whole page.
  display.Place({300, 100}, image, PlaceAction::Xor);
  EXPECT_TRUE(display.PagePixels(0) == before);
}

TEST(Place, ByCopyThenExclusiveOrOfTheSameImageLeavesBlack) {
  Display display;
  display.SetGraphicsMode();
  PaintPattern(display);
  ImageBuffer image(8300);
  display.Capture({0, 0}, {199, 27}, image);
  display.Place({221, 151}, image, PlaceAction::Copy);
  // Copy makes the page equal to the image, so the exclusive or combines each pixel with itself
  // and gives 0.
  display.Place({221, 151}, image, PlaceAction::Xor);
  for (int y = 151; y < 179; ++y) {
    for (int x = 221; x < 421; ++x) ASSERT_EQ(At(display, x, y), 0) << x << ", " << y;
  }
  // The column just left of the image keeps its pattern colour, 9, so the black area has not
  // grown.
  EXPECT_EQ(At(display, 220, 151), (220 * 7 + 151 * 3) % 16);
}

TEST(Place, FitsExactlyAgainstTheViewportsEdges) {
  Display display;
  display.SetGraphicsMode();
  PaintPattern(display);
  ImageBuffer image(1300);
  display.Capture({0, 0}, {118, 10}, image);
  display.SetViewport(11, 16, 629, 334);
  // Relative to the viewport: the far corner lands on (629, 334).
  display.Place({618 - 118, 318 - 10}, image, PlaceAction::Copy);
  // The image's last pixel has colour 856 mod 16 = 8, while the pattern underneath had 13.
  EXPECT_EQ(At(display, 629, 334), (118 * 7 + 10 * 3) % 16);
  // The image's first pixel is colour 0 and covers a 5, so this zero proves the near corner landed
  // at 11 + 500, 16 + 308.
  EXPECT_EQ(At(display, 511, 324), 0);
}

}  // namespace
