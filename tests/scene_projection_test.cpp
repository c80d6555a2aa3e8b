/*
 * Checks the arithmetic under the drawn objects: turning and projecting a point, stepping an angle
 * from -pi to pi, and testing a value against bounds. The projection is compared with hand-worked
 * values, with limiting cases such as zero depth, and bit for bit with a step-by-step reference,
 * both for single points and for a batch. The sweep tests pin down exact pass counts and counters,
 * because accumulated single rounding decides whether the last pass happens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "machine/bit_cast.h"
#include "machine/numeric.h"
#include "scene/angle_sweep.h"
#include "scene/in_range.h"
#include "scene/projection.h"

namespace {

scene::ViewParameters InitialView() {
  scene::ViewParameters view;
  view.focalLength = 400;
  view.viewAngle = {0, 2.3f, 0, -3.8999f};
  view.offsetX = 0;
  view.distance = 20.5f;
  view.offsetY = -0.5f;
  // The projection works from these sines and cosines, so a view whose angles change needs them
  // computed again. Slot 0 is not used; the angles are numbered from 1.
  for (std::size_t i = 1; i <= 3; ++i) {
    view.viewSin[i] = platform::Sine(view.viewAngle[i]);
    view.viewCos[i] = platform::Cosine(view.viewAngle[i]);
  }
  return view;
}

TEST(InitialView, HasTheStatedBitPatterns) {
  EXPECT_EQ(platform::BitCast<std::uint32_t>(2.3f), 0x40133333u);
  EXPECT_EQ(platform::BitCast<std::uint32_t>(-3.8999f), 0xC07997F6u);
  // This is one unit in the last place below the single nearest to pi, 0x40490FDB, and the pass
  // counts of the sweeps depend on that difference.
  EXPECT_EQ(platform::BitCast<std::uint32_t>(3.1415926f), 0x40490FDAu);
}

struct ProjectionCase {
  const char* name;
  float x, y, z;
  float screenX, screenY;
};

class ProjectionOfTheInitialView : public testing::TestWithParam<ProjectionCase> {};

TEST_P(ProjectionOfTheInitialView, LandsWhereTheViewPutsIt) {
  const ProjectionCase& c = GetParam();
  const scene::ScreenPoint p = scene::ProjectPoint(InitialView(), c.x, c.y, c.z);
  EXPECT_NEAR(p.screenX, c.screenX, 1e-4);
  EXPECT_NEAR(p.screenY, c.screenY, 1e-4);
}

// For unitX, the turn by 2.3 gives (-0.6663, 0.7457, 0) and the turn by -3.8999 makes that depth
// -0.5414 and height 0.5128. With the distance and offset added, the depth is 19.9586 and the
// height 0.0128, so the screen point is 400 * -0.6663 / 19.9586 = -13.353 and 400 * 0.0128 /
// 19.9586 = 0.257.
INSTANTIATE_TEST_SUITE_P(Points, ProjectionOfTheInitialView,
                         testing::Values(ProjectionCase{"origin", 0, 0, 0, 0, -9.7560976f},
                                         ProjectionCase{"unitX", 1, 0, 0, -13.3531f, 0.25686f},
                                         ProjectionCase{"unitY", 0, 1, 0, -14.2149f, -18.2655f},
                                         ProjectionCase{"unitZ", 0, 0, 1, 0, -24.7523f}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ProjectPoint, TheOriginProjectsExactlyToTheOffsetOverTheDistance) {
  const scene::ScreenPoint p = scene::ProjectPoint(InitialView(), 0, 0, 0);
  // Exact equality is possible because every turned coordinate of the origin is zero, so no
  // rounding of a sine or cosine enters the result.
  EXPECT_EQ(p.screenY, static_cast<float>(400.0 * -0.5 / 20.5));
}

TEST(ProjectPoint, WithAllAnglesZeroReducesToThePerspectiveDivide) {
  scene::ViewParameters view = InitialView();
  view.viewSin = {0, 0, 0, 0};
  view.viewCos = {0, 1, 1, 1};
  // The depth is 2 + 20.5 = 22.5 and the height 3 - 0.5 = 2.5, which gives 400 * 1 / 22.5 and 400
  // * 2.5 / 22.5.
  const scene::ScreenPoint p = scene::ProjectPoint(view, 1, 2, 3);
  EXPECT_NEAR(p.screenX, 17.7778f, 1e-4);
  EXPECT_NEAR(p.screenY, 44.4444f, 1e-4);
}

TEST(ProjectPoint, AQuarterTurnOfAngleOneMovesXIntoTheDepth) {
  scene::ViewParameters view = InitialView();
  view.viewSin = {0, 1, 0, 0};
  view.viewCos = {0, 0, 1, 1};
  // Otherwise the offset of -0.5 alone would move screenY away from zero.
  view.offsetY = 0;
  // X becomes 0 and the depth 1 + distance.
  const scene::ScreenPoint p = scene::ProjectPoint(view, 1, 0, 0);
  EXPECT_EQ(p.screenX, 0.0f);
  EXPECT_EQ(p.screenY, 0.0f);
}

TEST(ProjectPoint, APointBehindTheEyeIsMirroredThroughTheCentre) {
  scene::ViewParameters view = InitialView();
  view.viewSin = {0, 0, 0, 0};
  view.viewCos = {0, 1, 1, 1};
  view.offsetY = 0;
  view.distance = -10;
  // The depth is 0 - 10, so both coordinates come out as 400 * 1 / -10. A negative depth is
  // divided by like any other and only flips the signs.
  const scene::ScreenPoint p = scene::ProjectPoint(view, 1, 0, 1);
  EXPECT_EQ(p.screenX, -40.0f);
  EXPECT_EQ(p.screenY, -40.0f);
}

TEST(ProjectPoint, AtDepthZeroGivesValuesTheDisplayWillNotDraw) {
  scene::ViewParameters view = InitialView();
  view.viewSin = {0, 0, 0, 0};
  view.viewCos = {0, 1, 1, 1};
  view.distance = 0;
  // A nonzero coordinate over zero depth is infinite; below, zero over zero is NaN. Neither is
  // caught in the projection, so whoever draws the point has to cope with both.
  const scene::ScreenPoint off = scene::ProjectPoint(view, 1, 0, 1);
  EXPECT_TRUE(std::isinf(off.screenX));
  view.offsetY = 0;
  const scene::ScreenPoint centre = scene::ProjectPoint(view, 0, 0, 0);
  EXPECT_TRUE(std::isnan(centre.screenX));
}

// The projection with every named result stored as a single on its own, so
// that no compiler can carry one on unrounded.
scene::ScreenPoint StepByStep(const scene::ViewParameters& view, float px, float py, float pz) {
  const double s1 = view.viewSin[1], s2 = view.viewSin[2], s3 = view.viewSin[3];
  const double c1 = view.viewCos[1], c2 = view.viewCos[2], c3 = view.viewCos[3];
  const double x = px, y = py, z = pz;
  // Angle 1 turns the point in the x-y plane, angle 2 in x-z and angle 3 in y-z, each turn using
  // the rounded results of the one before, so the order matters. A product of two singles is exact
  // in a double; rounding starts with the sum.
  const volatile float u = static_cast<float>(c1 * x - s1 * y);
  const volatile float v = static_cast<float>(s1 * x + c1 * y);
  const volatile float bigX = static_cast<float>(c2 * u + s2 * z);
  const volatile float w = static_cast<float>(c2 * z - s2 * u);
  const volatile float bigY = static_cast<float>(c3 * v - s3 * w);
  const volatile float bigZ = static_cast<float>(s3 * v + c3 * w);
  const volatile float movedX = static_cast<float>(static_cast<double>(bigX) + view.offsetX);
  // After the turns Y is the depth, so it takes the distance, while offsetY goes to Z, the height
  // on the screen.
  const volatile float movedY = static_cast<float>(static_cast<double>(bigY) + view.distance);
  const volatile float movedZ = static_cast<float>(static_cast<double>(bigZ) + view.offsetY);
  // Product and quotient stay in double and are rounded to a single just once, at the end.
  return {static_cast<float>(static_cast<double>(view.focalLength) * movedX / movedY),
          static_cast<float>(static_cast<double>(view.focalLength) * movedZ / movedY)};
}

// Every point of a carpet-sized mesh at heights over the carpet's range, in
// several views, one at a time and in one batch: each result is the single
// that the steps give, to the bit (a vectorizer that keeps a turned
// coordinate unrounded moves about one point in five by a unit of the last
// place).
TEST(ProjectPoint, AloneAndInBatchesRoundsEveryStepToASingle) {
  std::vector<scene::ObjectPoint> points;
  for (int i = 0; i <= 16; ++i) {
    for (int j = 0; j <= 12; ++j) {
      for (int k = 0; k < 3; ++k) {
        points.push_back({-3.1415925f + 0.39269906f * static_cast<float>(i),
                          -3.1415925f + 0.52359873f * static_cast<float>(j),
                          -1.1f + 0.37f * static_cast<float>(k + j)});
      }
    }
  }
  // Sized in advance, one slot for each of the 663 points; result i belongs to point i.
  std::vector<scene::ScreenPoint> batch(points.size());
  for (const float angle : {2.3f, 0.7f, -1.9f, 3.0f}) {
    scene::ViewParameters view = InitialView();
    // Angle 2 is zero in the initial view, which would hide the terms with its sine. Here all
    // three angles and offsetX are nonzero, so each term affects the result.
    view.viewAngle = {0, angle, angle / 3, -3.8999f + angle};
    view.offsetX = angle;
    for (std::size_t i = 1; i <= 3; ++i) {
      view.viewSin[i] = platform::Sine(view.viewAngle[i]);
      view.viewCos[i] = platform::Cosine(view.viewAngle[i]);
    }
    scene::ProjectPoints(view, points, batch);
    for (std::size_t i = 0; i < points.size(); ++i) {
      const scene::ObjectPoint& p = points[i];
      const scene::ScreenPoint expected = StepByStep(view, p.pointX, p.pointY, p.pointZ);
      const scene::ScreenPoint alone = scene::ProjectPoint(view, p.pointX, p.pointY, p.pointZ);
      // A ScreenPoint is two singles, so one 64-bit comparison covers both coordinates and, unlike
      // ==, also tells -0 from 0.
      ASSERT_EQ(platform::BitCast<std::uint64_t>(alone), platform::BitCast<std::uint64_t>(expected))
          << "view angle " << angle << ", point " << i;
      ASSERT_EQ(platform::BitCast<std::uint64_t>(batch[i]), platform::BitCast<std::uint64_t>(expected))
          << "view angle " << angle << ", point " << i;
    }
  }
}

// A sweep over -pi to pi in steps of pi / n should make 2n + 1 passes. lastCounter is the value in
// the last pass, leftOver the first value beyond the range, which stays in the caller's variable.
struct SweepCase {
  int n;
  float step;
  int passes;
  float lastCounter;
  float leftOver;
};

class AngleSweepOfPi : public testing::TestWithParam<SweepCase> {};

TEST_P(AngleSweepOfPi, MakesTheStatedPassesAndLeavesTheStatedCounter) {
  const SweepCase& c = GetParam();
  float counter = 0, last = 0;
  int passes = 0;
  // The sweep writes its start into counter and steps that same variable, so the loop body reads
  // the angle from counter.
  for (scene::AngleSweep sweep(counter, 3.1415926f, c.n); sweep.Running(); sweep.Advance()) {
    if (passes == 0) {
      EXPECT_EQ(counter, -3.1415926f);
    }
    // Kept separately because the final Advance moves counter past the end before Running stops
    // the loop.
    last = counter;
    ++passes;
  }
  EXPECT_EQ(static_cast<float>(3.1415926f / static_cast<double>(c.n)), c.step);
  EXPECT_EQ(passes, c.passes);
  EXPECT_EQ(last, c.lastCounter);
  EXPECT_EQ(counter, c.leftOver);
}

INSTANTIATE_TEST_SUITE_P(Steps, AngleSweepOfPi,
                         testing::Values(SweepCase{10, 0.31415924f, 21, 3.1415920f, 3.4557512f},
                                         SweepCase{8, 0.39269906f, 17, 3.1415920f, 3.5342910f},
                                         SweepCase{6, 0.52359873f, 13, 3.1415918f, 3.6651905f}));

// Rounding builds up over the additions. From this slightly larger angle the twenty-first value no
// longer counts as within the range, so the pass at +pi is lost; with 3.1415926f it is made.
TEST(AngleSweep, WithTheSingleNearestToPiMakesOnlyTwentyPassesOfTenths) {
  float counter = 0;
  int passes = 0;
  for (scene::AngleSweep sweep(counter, platform::BitCast<float>(0x40490FDBu), 10); sweep.Running(); sweep.Advance()) {
    ++passes;
  }
  EXPECT_EQ(passes, 20);
}

TEST(InRange, IncludesBothBoundsAndNothingBeyond) {
  EXPECT_EQ(scene::InRange(-160, -160, 160), 1.0f);
  EXPECT_EQ(scene::InRange(160, -160, 160), 1.0f);
  // The very next single beyond the bound is already outside: there is no tolerance.
  EXPECT_EQ(scene::InRange(std::nextafter(160.0f, 1000.0f), -160, 160), 0.0f);
  EXPECT_EQ(scene::InRange(std::nextafter(-160.0f, -1000.0f), -160, 160), 0.0f);
  EXPECT_EQ(scene::InRange(NAN, -160, 160), 1.0f) << "NaN fails neither comparison";
  // Reversed bounds are not swapped. With low 1 and high -1 no ordinary number fits: 0 fails both
  // comparisons, 5 the upper and -5 the lower.
  for (float x : {-5.0f, 0.0f, 5.0f}) EXPECT_EQ(scene::InRange(x, 1, -1), 0.0f);
}

}  // namespace
