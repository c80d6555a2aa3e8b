#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/bit_cast.h"
#include "platform/numeric.h"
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
  for (std::size_t i = 1; i <= 3; ++i) {
    view.viewSin[i] = platform::Sine(view.viewAngle[i]);
    view.viewCos[i] = platform::Cosine(view.viewAngle[i]);
  }
  return view;
}

TEST(InitialView, HasTheStatedBitPatterns) {
  EXPECT_EQ(platform::BitCast<std::uint32_t>(2.3f), 0x40133333u);
  EXPECT_EQ(platform::BitCast<std::uint32_t>(-3.8999f), 0xC07997F6u);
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

INSTANTIATE_TEST_SUITE_P(Points, ProjectionOfTheInitialView,
                         testing::Values(ProjectionCase{"origin", 0, 0, 0, 0, -9.7560976f},
                                         ProjectionCase{"unitX", 1, 0, 0, -13.3531f, 0.25686f},
                                         ProjectionCase{"unitY", 0, 1, 0, -14.2149f, -18.2655f},
                                         ProjectionCase{"unitZ", 0, 0, 1, 0, -24.7523f}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ProjectPoint, TheOriginProjectsExactlyToTheOffsetOverTheDistance) {
  const scene::ScreenPoint p = scene::ProjectPoint(InitialView(), 0, 0, 0);
  EXPECT_EQ(p.screenY, static_cast<float>(400.0 * -0.5 / 20.5));
}

TEST(ProjectPoint, WithAllAnglesZeroReducesToThePerspectiveDivide) {
  scene::ViewParameters view = InitialView();
  view.viewSin = {0, 0, 0, 0};
  view.viewCos = {0, 1, 1, 1};
  const scene::ScreenPoint p = scene::ProjectPoint(view, 1, 2, 3);
  EXPECT_NEAR(p.screenX, 17.7778f, 1e-4);
  EXPECT_NEAR(p.screenY, 44.4444f, 1e-4);
}

TEST(ProjectPoint, AQuarterTurnOfAngleOneMovesXIntoTheDepth) {
  scene::ViewParameters view = InitialView();
  view.viewSin = {0, 1, 0, 0};
  view.viewCos = {0, 0, 1, 1};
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
  const scene::ScreenPoint p = scene::ProjectPoint(view, 1, 0, 1);
  EXPECT_EQ(p.screenX, -40.0f);
  EXPECT_EQ(p.screenY, -40.0f);
}

TEST(ProjectPoint, AtDepthZeroGivesValuesTheDisplayWillNotDraw) {
  scene::ViewParameters view = InitialView();
  view.viewSin = {0, 0, 0, 0};
  view.viewCos = {0, 1, 1, 1};
  view.distance = 0;
  const scene::ScreenPoint off = scene::ProjectPoint(view, 1, 0, 1);
  EXPECT_TRUE(std::isinf(off.screenX));
  view.offsetY = 0;
  const scene::ScreenPoint centre = scene::ProjectPoint(view, 0, 0, 0);
  EXPECT_TRUE(std::isnan(centre.screenX));
}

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
  for (scene::AngleSweep sweep(counter, 3.1415926f, c.n); sweep.Running(); sweep.Advance()) {
    if (passes == 0) {
      EXPECT_EQ(counter, -3.1415926f);
    }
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
  EXPECT_EQ(scene::InRange(std::nextafter(160.0f, 1000.0f), -160, 160), 0.0f);
  EXPECT_EQ(scene::InRange(std::nextafter(-160.0f, -1000.0f), -160, 160), 0.0f);
  EXPECT_EQ(scene::InRange(NAN, -160, 160), 1.0f) << "NaN fails neither comparison";
  for (float x : {-5.0f, 0.0f, 5.0f}) EXPECT_EQ(scene::InRange(x, 1, -1), 0.0f);
}

}  // namespace
