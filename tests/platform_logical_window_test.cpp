// The logical window over the viewport or the screen, and single pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "machine/display.h"

namespace {

using platform::Display;
using platform::LogicalPoint;

// The tests set up a fresh Display in graphics mode, give it a logical window, a viewport, both or
// neither, draw, and compare a page with what should be on it. LitPixels turns a page into a list
// of Pixel, so an equal list proves that the right pixel is lit and that no other is. The mapping
// cases run from a table of MappingCase rows; the tests after it cover rounding, colours,
// clipping, pages, the border and Clear.
struct Pixel {
  int x = 0;
  int y = 0;
  bool operator==(const Pixel&) const = default;
};

// GoogleTest prints the elements of a failed list comparison through this, so a wrong mapping
// shows as coordinates.
std::ostream& operator<<(std::ostream& out, const Pixel& pixel) {
  return out << '(' << pixel.x << ", " << pixel.y << ')';
}

struct Rect {
  int left, top, right, bottom;
};

// Scans row by row from the top, so an expected list of several pixels must be in that order. A
// pixel drawn in colour 0 counts as not lit.
std::vector<Pixel> LitPixels(const Display& display, int page) {
  std::vector<Pixel> lit;
  const Display::Page& pixels = display.PagePixels(page);
  for (int y = 0; y < Display::kHeight; ++y) {
    for (int x = 0; x < Display::kWidth; ++x) {
      if (pixels[static_cast<std::size_t>(y * Display::kWidth + x)] != 0) lit.push_back(Pixel{x, y});
    }
  }
  return lit;
}

struct MappingCase {
  const char* name;
  LogicalPoint corner1, corner2;
  // Without a value the viewport is never set and the logical window spans the whole screen.
  std::optional<Rect> viewport;
  LogicalPoint point;
  Pixel expected;
};

void PrintTo(const MappingCase& c, std::ostream* out) { *out << c.name; }

// All four edges belong to the viewport: it is 619 by 319 pixels, and its last column lies 618
// after its first.
constexpr Rect kViewerViewport{11, 16, 629, 334};

class LogicalWindowMapping : public testing::TestWithParam<MappingCase> {};

TEST_P(LogicalWindowMapping, PutsThePointOnItsPixel) {
  const MappingCase& c = GetParam();
  Display display;
  display.SetGraphicsMode();
  // The logical window first, as start-up does: a new viewport keeps it.
  display.SetLogicalWindow(c.corner1, c.corner2);
  // No border colour is passed, so the only lit pixel can be the one drawn next.
  if (c.viewport) display.SetViewport(c.viewport->left, c.viewport->top, c.viewport->right, c.viewport->bottom);
  display.SetPixel(c.point, 14);
  EXPECT_EQ(LitPixels(display, 0), std::vector<Pixel>{c.expected});
}

// The distance from the first corner is scaled to the last pixel, not to the pixel count, then
// rounded. For the logo's corner x is 1 / 320 * 618 = 1.93, so 2, and 11 + 2 = 13; y is 193 / 200
// * 318 = 306.87, so 307, and 16 + 307 = 323. In the tie cases 1 becomes 0.5 and goes to 0, while
// 3 becomes 1.5 and goes to 2. The names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogicalWindowMapping,
    testing::Values(
        // The viewer's logical window over its viewport: the logo's corner.
        MappingCase{"ViewerLogoCorner", {-160, -100}, {160, 100}, kViewerViewport, {-159, 93}, {13, 323}},
        MappingCase{"ViewerTopLeft", {-160, -100}, {160, 100}, kViewerViewport, {-160, -100}, {11, 16}},
        MappingCase{"ViewerBottomRight", {-160, -100}, {160, 100}, kViewerViewport, {160, 100}, {629, 334}},
        MappingCase{"ViewerCentre", {-160, -100}, {160, 100}, kViewerViewport, {0, 0}, {320, 175}},
        MappingCase{"CornersInEitherOrder", {160, 100}, {-160, -100}, kViewerViewport, {-159, 93}, {13, 323}},
        // The intro's logical window over the whole screen.
        MappingCase{"IntroLogo", {-160, -100}, {160, 100}, std::nullopt, {-20, -10}, {280, 157}},
        MappingCase{"IntroTitle", {-160, -100}, {160, 100}, std::nullopt, {-49.5f, -13.5f}, {221, 151}},
        MappingCase{"IntroBottomRight", {-160, -100}, {160, 100}, std::nullopt, {160, 100}, {639, 349}},
        MappingCase{"OneToOne", {0, 0}, {639, 349}, std::nullopt, {17, 300}, {17, 300}},
        // Half a pixel per unit: the ties go to the even pixel.
        MappingCase{"TieDownToEven", {0, 0}, {1278, 698}, std::nullopt, {1, 5}, {0, 2}},
        MappingCase{"TieUpToEven", {0, 0}, {1278, 698}, std::nullopt, {3, 7}, {2, 4}},
        MappingCase{"NoTie", {0, 0}, {1278, 698}, std::nullopt, {3.25f, 6.75f}, {2, 3}}),
    [](const testing::TestParamInfo<MappingCase>& row) { return std::string(row.param.name); });

// Rounding comes before the viewport's corner is added: 2.5 goes to 2 and 11 + 2 = 13, whereas 11
// + 2.5 = 13.5 would go to 14.
TEST(LogicalWindowMapping, WithoutALogicalWindowTakesPointsRelativeToTheViewportRoundedToEven) {
  Display display;
  display.SetGraphicsMode();
  display.SetViewport(11, 16, 629, 334);
  display.SetPixel({2.5f, 3.5f}, 1);
  EXPECT_EQ(LitPixels(display, 0), (std::vector<Pixel>{{13, 20}}));
}

// The counterpart of the table, which sets the logical window first: either order must give the
// same pixel.
TEST(LogicalWindowMapping, ViewportSetBeforeTheLogicalWindowMapsTheSame) {
  Display display;
  display.SetGraphicsMode();
  display.SetViewport(11, 16, 629, 334);
  display.SetLogicalWindow({-160, -100}, {160, 100});
  display.SetPixel({-159, 93}, 1);
  EXPECT_EQ(LitPixels(display, 0), (std::vector<Pixel>{{13, 323}}));
}

// Colours are limited, not masked: the low four bits of 16 are 0 and those of 200 are 8, so
// keeping only them would fail here. Each colour gets a new Display, so no pixel is left over from
// the one before.
TEST(Pixels, AboveColour15DrawAs15) {
  for (const int colour : {15, 16, 200, 255, 100000}) {
    Display display;
    display.SetGraphicsMode();
    display.SetPixel({5, 5}, colour);
    EXPECT_EQ(display.PagePixels(0)[5 * Display::kWidth + 5], 15) << colour;
  }
}

TEST(Pixels, EveryColourUpTo15IsDrawnAsItself) {
  Display display;
  display.SetGraphicsMode();
  for (int colour = 0; colour <= 15; ++colour) display.SetPixel({static_cast<float>(colour), 0}, colour);
  for (int colour = 0; colour <= 15; ++colour)
    EXPECT_EQ(display.PagePixels(0)[static_cast<std::size_t>(colour)], colour);
}

TEST(Pixels, OutsideTheViewportAreNeverDrawnWhateverTheirCoordinates) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float big = std::numeric_limits<float>::max();
  Display display;
  display.SetGraphicsMode();
  display.SetLogicalWindow({-160, -100}, {160, 100});
  display.SetViewport(11, 16, 629, 334);
  // The first four lie just outside: -160.3 is -0.3 / 320 * 618 = -0.58, which rounds to -1 and so
  // to column 10. The others are too large for a page or are not numbers at all, so they must be
  // turned away before they can become an index.
  const LogicalPoint points[] = {
      {-160.3f, 0}, {160.3f, 0}, {0, -100.4f}, {0, 100.4f},  // one pixel beyond each edge
      {1e30f, 0},   {0, -1e30f}, {inf, 0},     {0, -inf},   {nan, 0},    {0, nan},
      {nan, nan},   {big, big},  {-big, big},  {40000, 0},  {0, -40000},
  };
  for (const LogicalPoint& point : points) display.SetPixel(point, 15);
  EXPECT_TRUE(LitPixels(display, 0).empty());
  EXPECT_TRUE(LitPixels(display, 1).empty());
}

TEST(Pixels, GoOnTheDrawingPageOnly) {
  Display display;
  display.SetGraphicsMode();
  // The first argument is the page drawn on.
  display.SelectPages(1, 0);
  display.SetPixel({7, 8}, 3);
  EXPECT_TRUE(LitPixels(display, 0).empty());
  EXPECT_EQ(LitPixels(display, 1), (std::vector<Pixel>{{7, 8}}));
}

TEST(Viewport, BorderIsTheOutlineOnePixelOutsideTheViewport) {
  Display display;
  display.SetGraphicsMode();
  display.SetViewport(11, 16, 629, 334, 9);
  const Display::Page& page = display.PagePixels(0);
  int borderPixels = 0;
  for (int y = 0; y < Display::kHeight; ++y) {
    for (int x = 0; x < Display::kWidth; ++x) {
      // The outline runs from column 10 to 630 and from row 15 to 335, one beyond each inclusive
      // edge of the viewport, corners included.
      const bool onOutline =
          ((x == 10 || x == 630) && y >= 15 && y <= 335) || ((y == 15 || y == 335) && x >= 10 && x <= 630);
      const int colour = page[static_cast<std::size_t>(y * Display::kWidth + x)];
      // Stops at the first wrong pixel, since a shifted border would otherwise report a great
      // many.
      ASSERT_EQ(colour, onOutline ? 9 : 0) << x << ", " << y;
      borderPixels += onOutline;
    }
  }
  // Two rows of 621 and two columns of 321 share four corners, which gives 1880 and guards against
  // a wrong onOutline.
  EXPECT_EQ(borderPixels, 2 * 621 + 2 * 321 - 4);
}

TEST(Viewport, WithoutABorderDrawsNothing) {
  Display display;
  display.SetGraphicsMode();
  display.SetViewport(11, 16, 629, 334);
  EXPECT_TRUE(LitPixels(display, 0).empty());
}

TEST(Viewport, ClearFillsOnlyTheViewportAndLeavesTheCursor) {
  Display display;
  display.SetGraphicsMode();
  // Drawn before the viewport is set, so these are screen coordinates and the grid covers both
  // sides of its edges.
  for (int y = 0; y < Display::kHeight; y += 7) {
    for (int x = 0; x < Display::kWidth; x += 3) display.SetPixel({static_cast<float>(x), static_cast<float>(y)}, 5);
  }
  display.SetCursor(4, 9);
  display.SetViewport(11, 16, 629, 334, 9);
  display.Clear();
  for (const Pixel& pixel : LitPixels(display, 0)) {
    ASSERT_FALSE(pixel.x >= 11 && pixel.x <= 629 && pixel.y >= 16 && pixel.y <= 334) << pixel.x << ", " << pixel.y;
  }
  EXPECT_EQ(display.PagePixels(0)[15 * Display::kWidth + 10], 9);  // the border stays
  EXPECT_EQ(display.PagePixels(0)[0], 5);
  EXPECT_EQ(display.CursorRow(), 4);
  EXPECT_EQ(display.CursorColumn(), 9);
}

// Unlike the case with a viewport, the cursor goes back to row 1, column 1, and the two opposite
// corners of the page show that all of it is cleared.
TEST(Viewport, ClearWithoutOneClearsTheWholePageAndHomesTheCursor) {
  Display display;
  display.SetGraphicsMode();
  display.SetPixel({0, 0}, 5);
  display.SetPixel({639, 349}, 5);
  display.SetCursor(4, 9);
  display.Clear();
  EXPECT_TRUE(LitPixels(display, 0).empty());
  EXPECT_EQ(display.CursorRow(), 1);
  EXPECT_EQ(display.CursorColumn(), 1);
}

}  // namespace
