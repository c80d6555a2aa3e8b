// Lines: exact pixels for ends within the device range, clipping in floating
// point for ends beyond it, and nothing ever outside the viewport.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "machine/display.h"

namespace {

using platform::Display;
using platform::LogicalPoint;

// Both edges belong to the viewport, so offsets run from 0 to 618 across and 0 to 318 down.
constexpr int kLeft = 11, kTop = 16, kRight = 629, kBottom = 334;  // the viewer's viewport
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// No logical window is set, so a point given to this display is an offset from the viewport's top
// left corner: (0, 0) is pixel (11, 16).
Display ViewerDisplay() {
  Display display;
  display.SetGraphicsMode();
  display.SetViewport(kLeft, kTop, kRight, kBottom);
  return display;
}

// The line between two device offsets, walked over its whole length with no
// clipping but the viewport's: ends rounded to nearest with ties to even, then
// pixel i of the major axis at minor offset round(i * minor / major), ties away
// from the start.
void ReferenceLine(Display::Page& page, double fromX, double fromY, double toX, double toY, std::uint8_t colour) {
  // In the default rounding mode nearbyint sends halves to the even neighbour: 2.5 becomes 2 and
  // 3.5 becomes 4.
  const auto x0 = static_cast<long long>(std::nearbyint(fromX)), y0 = static_cast<long long>(std::nearbyint(fromY));
  const auto x1 = static_cast<long long>(std::nearbyint(toX)), y1 = static_cast<long long>(std::nearbyint(toY));
  const long long dx = x1 - x0, dy = y1 - y0;
  // At exactly 45 degrees x counts as the major axis.
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const long long major = xMajor ? std::llabs(dx) : std::llabs(dy), minor = xMajor ? std::llabs(dy) : std::llabs(dx);
  for (long long i = 0; i <= major; ++i) {
    // When both ends round to the same pixel, major is 0. The loop still runs once, and this
    // avoids dividing by zero.
    const long double exact = major == 0 ? 0.0L : static_cast<long double>(i) * minor / major;
    // The ratio is never negative here, so adding a half and taking the floor moves ties away from
    // the start, and the sign is applied afterwards. From (0, 0) to (2, 1) the middle pixel is (1,
    // 1), but from (2, 1) to (0, 0) it is (1, 0), so the order of the ends matters.
    const auto step = static_cast<long long>(std::floor(exact + 0.5L));
    const long long along = i * (xMajor ? (dx >= 0 ? 1 : -1) : (dy >= 0 ? 1 : -1));
    const long long across = step * (xMajor ? (dy >= 0 ? 1 : -1) : (dx >= 0 ? 1 : -1));
    const long long x = kLeft + x0 + (xMajor ? along : across), y = kTop + y0 + (xMajor ? across : along);
    // The walk goes on past outside pixels because a line may start outside and enter later. The
    // test also keeps the index below within the page.
    if (x < kLeft || x > kRight || y < kTop || y > kBottom) continue;
    page[static_cast<std::size_t>(y * Display::kWidth + x)] = colour;
  }
}

// Pixels set on page 0 outside the viewport.
int PixelsOutsideTheViewport(const Display& display) {
  int count = 0;
  const Display::Page& page = display.PagePixels(0);
  for (int y = 0; y < Display::kHeight; ++y) {
    for (int x = 0; x < Display::kWidth; ++x) {
      const bool inside = x >= kLeft && x <= kRight && y >= kTop && y <= kBottom;
      // Colour 0 is the background, so a stray pixel drawn in 0 would not be counted. The callers
      // draw in other colours.
      if (!inside && page[static_cast<std::size_t>(y * Display::kWidth + x)] != 0) ++count;
    }
  }
  return count;
}

int LitCount(const Display& display) {
  int count = 0;
  for (const std::uint8_t pixel : display.PagePixels(0)) count += pixel != 0;
  return count;
}

// One end of a random line: most near the viewport, some anywhere in the
// 16-bit device range, some on half pixels, where the end's rounding ties.
float RandomEnd(std::mt19937& random, int axisLimit) {
  // The four kinds are equally likely. The standard fixes the output of mt19937 but not that of
  // the distributions, so the same seed can give different lines with another standard library.
  switch (std::uniform_int_distribution<int>(0, 3)(random)) {
    case 0:
      return static_cast<float>(std::uniform_int_distribution<int>(-40, axisLimit + 40)(random));
    case 1:
      return static_cast<float>(std::uniform_int_distribution<int>(-32768, 32767)(random));
    case 2:
      // Whole numbers of this size plus a half are exact in a float, so the tie is a true one.
      return static_cast<float>(std::uniform_int_distribution<int>(-80, axisLimit + 80)(random)) + 0.5f;
    default:
      return std::uniform_real_distribution<float>(-2000, 2000)(random);
  }
}

TEST(Lines, WithBothEndsInTheDeviceRangeDrawExactlyTheUnclippedPixels) {
  // A fixed seed repeats the same lines on each run of a given build, so a failing line number can
  // be found again.
  std::mt19937 random(20261222);
  Display display = ViewerDisplay();
  Display::Page expected{};
  for (int line = 0; line < 600; ++line) {
    // Elements of a braced list are evaluated left to right, so x is drawn from the generator
    // before y.
    const LogicalPoint from{RandomEnd(random, kRight - kLeft), RandomEnd(random, kBottom - kTop)};
    const LogicalPoint to{RandomEnd(random, kRight - kLeft), RandomEnd(random, kBottom - kTop)};
    display.Clear();
    // The expected page is emptied together with the display, so each comparison covers one line
    // alone.
    expected.fill(0);
    display.Line(from, to, 12);
    // The ends are passed in the same order as to Line, since a reversed line may place its ties
    // differently.
    ReferenceLine(expected, from.x, from.y, to.x, to.y, 12);
    ASSERT_TRUE(display.PagePixels(0) == expected)
        << "line " << line << ": (" << from.x << ", " << from.y << ") to (" << to.x << ", " << to.y << ")";
  }
}

TEST(Lines, ThroughTheViewersLogicalWindowDrawExactlyTheUnclippedPixels) {
  std::mt19937 random(7);
  // The limit keeps mapped ends inside the 16-bit device range, where exact pixels are required:
  // 16000 maps to 16160 * 618 / 320 = 31209, below 32767.
  std::uniform_real_distribution<float> coordinate(-16000, 16000);
  std::uniform_real_distribution<float> nearby(-200, 200);
  Display display = ViewerDisplay();
  display.SetLogicalWindow({-160, -100}, {160, 100});
  Display::Page expected{};
  // The mapping is worked out here in double, apart from the display's own: -160 gives 0, 0 gives
  // 309 and 160 gives 618.
  auto offsetX = [](float x) { return (static_cast<double>(x) + 160) * 618 / 320; };
  auto offsetY = [](float y) { return (static_cast<double>(y) + 100) * 318 / 200; };
  for (int line = 0; line < 300; ++line) {
    // One line in three gets a far end, while its other end stays near the viewport.
    const bool far = line % 3 == 0;
    const LogicalPoint from{nearby(random), nearby(random)};
    const LogicalPoint to =
        far ? LogicalPoint{coordinate(random), coordinate(random)} : LogicalPoint{nearby(random), nearby(random)};
    display.Clear();
    expected.fill(0);
    display.Line(from, to, 15);
    ReferenceLine(expected, offsetX(from.x), offsetY(from.y), offsetX(to.x), offsetY(to.y), 15);
    ASSERT_TRUE(display.PagePixels(0) == expected)
        << "line " << line << ": (" << from.x << ", " << from.y << ") to (" << to.x << ", " << to.y << ")";
  }
}

// Every slope of the short lines, ties of the minor step included (a step
// of exactly half a pixel), from both ends; and lines on either side of the
// length at which the walk changes its way of placing pixels, whole and cut
// by the viewport's edge.
TEST(Lines, OfEverySlopeAndOfTheLengthsAroundAThousandStepsAreExact) {
  std::vector<std::pair<LogicalPoint, LogicalPoint>> lines;
  // The range includes dx = dy = 0, a single point, and pairs each slope with its opposite. With
  // 24 steps at most from (300, 160), these lines are never cut by an edge.
  for (int dx = -24; dx <= 24; ++dx) {
    for (int dy = -24; dy <= 24; ++dy) lines.push_back({{300, 160}, {300.0f + dx, 160.0f + dy}});
  }
  for (const float length : {1021.0f, 1022.0f, 1023.0f, 1024.0f, 1025.0f}) {
    // The end at 511.5 is a tie that rounds to 512. With a length of 1024 the slope is then
    // exactly one half, so each odd step is a tie.
    for (const float rise : {0.0f, 1.0f, 317.0f, 511.5f}) {
      // These three run rightwards, downwards and leftwards. The first two start outside the
      // viewport and leave it on the far side, and the third starts inside.
      lines.push_back({{-200, 0}, {-200 + length, rise}});
      lines.push_back({{0, -300}, {rise, -300 + length}});
      lines.push_back({{600, 300}, {600 - length, 300 - rise}});
    }
  }
  Display display = ViewerDisplay();
  Display::Page expected{};
  for (const auto& [from, to] : lines) {
    display.Clear();
    expected.fill(0);
    display.Line(from, to, 9);
    ReferenceLine(expected, from.x, from.y, to.x, to.y, 9);
    ASSERT_TRUE(display.PagePixels(0) == expected)
        << "(" << from.x << ", " << from.y << ") to (" << to.x << ", " << to.y << ")";
  }
}

TEST(Lines, AtTheLimitsOfTheDeviceRangeAreStillExact) {
  // Across the full range a line has 65,535 steps, and a step number times the minor distance can
  // exceed 32 bits. In the third case the change from row 150 to 151 falls at step 32,768, which
  // is column 0, so a walk that is off by one step there would show. The two single points are
  // opposite corners of the viewport.
  const LogicalPoint cases[][2] = {
      {{-32768, -32768}, {32767, 32767}},
      {{32767, -32768}, {-32768, 32767}},
      {{-32768, 150}, {32767, 151}},
      {{300, -32768}, {301, 32767}},
      {{0, 0}, {0, 0}},
      {{618, 318}, {618, 318}},
      {{-32768, 0}, {100, 318}},
  };
  for (const auto& ends : cases) {
    Display display = ViewerDisplay();
    Display::Page expected{};
    display.Line(ends[0], ends[1], 7);
    ReferenceLine(expected, ends[0].x, ends[0].y, ends[1].x, ends[1].y, 7);
    EXPECT_TRUE(display.PagePixels(0) == expected)
        << ends[0].x << ", " << ends[0].y << " to " << ends[1].x << ", " << ends[1].y;
  }
}

// A line between points mapped beforehand is the line between the points,
// with and without a logical window, near ends, far ends and ends that
// cannot be pixels at all.
TEST(Lines, BetweenMappedPointsAreTheLinesBetweenThePoints) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> nearby(-200, 200);
  std::uniform_real_distribution<float> far(-1e6f, 1e6f);
  std::vector<LogicalPoint> ends;
  for (int i = 0; i < 400; ++i) {
    ends.push_back(i % 4 == 0 ? LogicalPoint{far(random), nearby(random)}
                              : LogicalPoint{nearby(random), nearby(random)});
  }
  // Consecutive ends are joined, so these three also make lines from an ordinary point to
  // infinity, from infinity to NaN and from NaN to a huge point.
  ends.push_back({kInf, 0});
  ends.push_back({0, kNaN});
  ends.push_back({1e30f, -1e30f});
  for (const bool window : {false, true}) {
    // Neither page is cleared between lines, so each comparison also covers the lines drawn before
    // it.
    Display byPoints = ViewerDisplay(), byMapped = ViewerDisplay();
    if (window) {
      byPoints.SetLogicalWindow({-160, -100}, {160, 100});
      byMapped.SetLogicalWindow({-160, -100}, {160, 100});
    }
    std::vector<platform::MappedPoint> mapped(ends.size());
    // Mapping has to follow SetLogicalWindow, because the mapped points are fixed with the window
    // in force at this moment. The output already has one slot for each end.
    byMapped.MapPoints(ends, mapped);
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
      byPoints.Line(ends[i], ends[i + 1]);
      byMapped.MappedLine(mapped[i], mapped[i + 1]);
      ASSERT_TRUE(byPoints.PagePixels(0) == byMapped.PagePixels(0))
          << (window ? "with" : "without") << " the window, line " << i << ": (" << ends[i].x << ", " << ends[i].y
          << ") to (" << ends[i + 1].x << ", " << ends[i + 1].y << ")";
    }
    // The step totals must agree as well, which the pages cannot show where lines paint over one
    // another.
    EXPECT_EQ(byPoints.PixelSteps(), byMapped.PixelSteps());
  }
}

TEST(Lines, NeverDrawOutsideTheViewportWhateverTheirEnds) {
  // Besides huge and non-finite values, these include ends that rounding moves to the edge: 617.5
  // becomes 618, the last column, and -0.5 becomes 0, the first.
  const float values[] = {0,
                          5,
                          300,
                          617.5f,
                          -1,
                          -0.5f,
                          1e6f,
                          -1e6f,
                          40000,
                          -40000,
                          1e30f,
                          -1e30f,
                          std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min(),
                          kInf,
                          -kInf,
                          kNaN};
  Display display = ViewerDisplay();
  for (const float x0 : values) {
    for (const float y0 : values) {
      for (const float x1 : {0.0f, 300.0f, 1e30f, -kInf, kNaN}) {
        for (const float y1 : {0.0f, 200.0f, -1e30f, kInf}) {
          // Both directions are drawn, so each extreme value is tried as a start and as an end.
          // The page is left to fill up, since one stray pixel from any line is enough to fail the
          // check after the loops.
          display.Line({x0, y0}, {x1, y1}, 15);
          display.Line({x1, y1}, {x0, y0}, 15);
        }
      }
    }
  }
  EXPECT_EQ(PixelsOutsideTheViewport(display), 0);
  // Guards against a pass in which nothing was drawn at all.
  EXPECT_GT(LitCount(display), 0);
}

TEST(Lines, WithANaNEndDrawNothing) {
  const LogicalPoint inside{300, 150};
  const LogicalPoint nanEnds[] = {{kNaN, 150}, {300, kNaN}, {kNaN, kNaN}};
  for (const LogicalPoint& end : nanEnds) {
    // A fresh display for each end makes a lit pixel traceable to one of three lines: NaN at the
    // end, at the start or at both.
    Display display = ViewerDisplay();
    display.Line(inside, end, 15);
    display.Line(end, inside, 15);
    display.Line(end, end, 15);
    EXPECT_EQ(LitCount(display), 0);
  }
}

// A line with far ends and the straight line it should show: the pixels of
// its visible part lie along `through` (a point and a direction, in device
// offsets), one per step of the major axis from `first` to `last`.
struct FarLineCase {
  const char* name;
  LogicalPoint from, to;
  // Just the ratio of the two directions is used, so their signs may both be reversed. The larger
  // one decides which axis is the major one.
  double pointX, pointY, directionX, directionY;
  // Both limits are included and count along the major axis: columns for a flat line, rows for a
  // steep one.
  int first, last;
};

void PrintTo(const FarLineCase& c, std::ostream* out) { *out << c.name; }

class FarLines : public testing::TestWithParam<FarLineCase> {};

TEST_P(FarLines, DrawTheirVisiblePartAlongTheSameStraightLine) {
  const FarLineCase& c = GetParam();
  Display display = ViewerDisplay();
  display.Line(c.from, c.to, 15);
  ASSERT_EQ(PixelsOutsideTheViewport(display), 0);

  // This follows the same rule for 45 degrees as ReferenceLine, so first and last are columns
  // there.
  const bool xMajor = std::fabs(c.directionX) >= std::fabs(c.directionY);
  const int majorLimit = xMajor ? kRight - kLeft : kBottom - kTop;
  const int minorLimit = xMajor ? kBottom - kTop : kRight - kLeft;
  const Display::Page& page = display.PagePixels(0);
  for (int a = 0; a <= majorLimit; ++a) {
    std::vector<int> lit;
    for (int b = 0; b <= minorLimit; ++b) {
      const int x = kLeft + (xMajor ? a : b), y = kTop + (xMajor ? b : a);
      if (page[static_cast<std::size_t>(y * Display::kWidth + x)] != 0) lit.push_back(b);
    }
    // Steps outside the visible part must stay dark, which catches a line that is extended past
    // its near end.
    if (a < c.first || a > c.last) {
      EXPECT_TRUE(lit.empty()) << "step " << a << " lies beyond the visible part";
      continue;
    }
    // One pixel a step means no gaps and no doubled pixels. It must hold before lit[0] is read.
    ASSERT_EQ(lit.size(), 1u) << "step " << a;
    // For OneEndAt1e30, step 140 gives 100 + 40 * 1 / 4 = 110.
    const double ideal = xMajor ? c.pointY + (a - c.pointX) * c.directionY / c.directionX
                                : c.pointX + (a - c.pointY) * c.directionX / c.directionY;
    // A whole pixel of leeway is allowed because far ends are clipped in floating point, unlike
    // the ends within the device range, which must match exactly.
    EXPECT_LE(std::fabs(lit[0] - ideal), 1.0) << "step " << a;
  }
}

// The limits follow from the edges. ToInfinityOnTheDiagonal starts at (300, 150) and reaches the
// bottom, 318, after 168 steps, so it ends at column 468. ToInfinityAlongTheRow stays on row 150,
// because a finite rise of 4850 counts for nothing against an infinite run.
// JustBeyondTheDeviceRange has 40100, past 32767, with a slope of 10000 / 40000.
INSTANTIATE_TEST_SUITE_P(
    Cases, FarLines,
    testing::Values(
        FarLineCase{"OneEndAt1e30", {100, 100}, {1e30f, 2.5e29f}, 100, 100, 4, 1, 100, 618},
        FarLineCase{"TheSameLineFromItsFarEnd", {1e30f, 2.5e29f}, {100, 100}, 100, 100, 4, 1, 100, 618},
        FarLineCase{"SteepWithOneEndAt1e30", {200, 10}, {1.25e29f, 1e30f}, 200, 10, 1, 8, 10, 318},
        FarLineCase{"FallingToTheLeftEdge", {-1e30f, -5e29f}, {300, 200}, 300, 200, 2, 1, 0, 300},
        FarLineCase{"BothEndsFarAcrossTheViewport", {-1e30f, 150}, {1e30f, 150}, 0, 150, 1, 0, 0, 618},
        FarLineCase{"BothEndsFarOnTheDiagonal", {-1e30f, -1e30f}, {1e30f, 1e30f}, 0, 0, 1, 1, 0, 318},
        FarLineCase{"BothEndsFarOnAShallowSlope", {-3e30f, -1e30f}, {3e30f, 1e30f}, 0, 0, 3, 1, 0, 618},
        FarLineCase{"BothEndsInfinite", {-kInf, 150}, {kInf, 150}, 0, 150, 1, 0, 0, 618},
        FarLineCase{"UpAndDownToInfinity", {300, -kInf}, {300, kInf}, 300, 0, 0, 1, 0, 318},
        FarLineCase{"ToInfinityAlongTheRow", {300, 150}, {kInf, 5000}, 300, 150, 1, 0, 300, 618},
        FarLineCase{"ToInfinityOnTheDiagonal", {300, 150}, {kInf, kInf}, 300, 150, 1, 1, 300, 468},
        FarLineCase{"JustBeyondTheDeviceRange", {100, 100}, {40100, 10100}, 100, 100, 4, 1, 100, 618},
        FarLineCase{"FromTheLargestFloat", {std::numeric_limits<float>::max(), 20}, {30, 20}, 0, 20, 1, 0, 30, 618}),
    [](const testing::TestParamInfo<FarLineCase>& row) { return std::string(row.param.name); });

TEST(Lines, WithAFarEndAreDrawnThroughTheLogicalWindowAlongTheSameLine) {
  Display display = ViewerDisplay();
  display.SetLogicalWindow({-160, -100}, {160, 100});
  display.Line({0, 0}, {-1e30f, -1e30f}, 15);
  ASSERT_EQ(PixelsOutsideTheViewport(display), 0);
  // From the centre (309, 159) up and to the left, dy / dx = (318 / 200) / (618 / 320).
  const double slope = (318.0 / 200) / (618.0 / 320);
  const Display::Page& page = display.PagePixels(0);
  std::vector<int> columns;
  // Columns are the outer loop, so the list is in ascending order and its front and back are the
  // leftmost and rightmost lit columns.
  for (int x = 0; x <= kRight - kLeft; ++x) {
    for (int y = 0; y <= kBottom - kTop; ++y) {
      if (page[static_cast<std::size_t>((kTop + y) * Display::kWidth + kLeft + x)] == 0) continue;
      columns.push_back(x);
      EXPECT_LE(std::fabs(y - (159 - (309 - x) * slope)), 1.0) << x;
    }
  }
  // One pixel a column, from where the line leaves the top edge to the centre.
  ASSERT_FALSE(columns.empty());
  EXPECT_EQ(columns.back(), 309);
  // The line climbs 159 rows in 159 / 0.823 = 193.1 columns, so it should leave the top edge near
  // column 115.9.
  EXPECT_NEAR(columns.front(), 309 - 159 / slope, 1.0);
  EXPECT_EQ(static_cast<int>(columns.size()), columns.back() - columns.front() + 1);
}

TEST(Lines, DrawInTheForegroundUnlessGivenAColourAndAbove15As15) {
  Display display = ViewerDisplay();
  display.SetForeground(6);
  display.Line({0, 0}, {10, 0});
  // Colour 300 has to be limited to 15. Keeping just its low four bits would give 12 instead.
  display.Line({0, 5}, {10, 5}, 300);
  EXPECT_EQ(display.PagePixels(0)[kTop * Display::kWidth + kLeft + 4], 6);
  EXPECT_EQ(display.PagePixels(0)[(kTop + 5) * Display::kWidth + kLeft + 4], 15);
}

TEST(Boxes, OfTheViewersLogicalWindowAreTheEdgePixelsOfTheViewport) {
  Display display;
  display.SetGraphicsMode();
  display.SetLogicalWindow({-160, -100}, {160, 100});
  // The window was set before the viewport and still spans it, so the box corners map to the
  // viewport's own corners. The fifth argument draws a border one pixel outside, at columns 10 and
  // 630 and rows 15 and 335.
  display.SetViewport(kLeft, kTop, kRight, kBottom, 9);
  display.Box({-160, -100}, {160, 100}, 9);
  const Display::Page& page = display.PagePixels(0);
  for (int y = 0; y < Display::kHeight; ++y) {
    for (int x = 0; x < Display::kWidth; ++x) {
      const bool border =
          ((x == 10 || x == 630) && y >= 15 && y <= 335) || ((y == 15 || y == 335) && x >= 10 && x <= 630);
      const bool edge = ((x == kLeft || x == kRight) && y >= kTop && y <= kBottom) ||
                        ((y == kTop || y == kBottom) && x >= kLeft && x <= kRight);
      // Border and box together form a frame two pixels thick. The rest of the page, inside and
      // outside, must still be 0.
      ASSERT_EQ(page[static_cast<std::size_t>(y * Display::kWidth + x)], border || edge ? 9 : 0) << x << ", " << y;
    }
  }
}

}  // namespace
