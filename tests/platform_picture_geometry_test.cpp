/*
 * Checks how a 4:3 picture is fitted into an output of a given size. A table of sizes runs through
 * one parameterised test of three functions, and a separate test covers the centring of a picture
 * whose size is already chosen.
 */
#include <gtest/gtest.h>

#include "host/picture_geometry.h"

namespace {

using platform::PictureRect;

// One output size each: the largest 4:3 picture it holds, the whole steps of
// 640 x 480 that fit it, and the nearest whole step.
struct GeometryCase {
  const char* name;
  int width, height;
  PictureRect largest;
  int wholeScales;
  // May exceed wholeScales, giving a picture larger than the output: 960 x 720 is 1.5 steps, so 1
  // fits but 2 is nearest.
  int nearestScale;
};

void PrintTo(const GeometryCase& c, std::ostream* out) { *out << c.name; }

class PictureGeometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(PictureGeometry, PlacesAndSizesTheFourToThreePicture) {
  const GeometryCase& c = GetParam();
  EXPECT_EQ(platform::LargestPictureIn(c.width, c.height), c.largest);
  EXPECT_EQ(platform::WholeScalesIn(c.width, c.height), c.wholeScales);
  EXPECT_EQ(platform::NearestWholeScale(c.width, c.height), c.nearestScale);
}

// At 1920 x 1080 the height limits the picture: 1080 * 4 / 3 = 1440 wide, leaving (1920 - 1440) /
// 2 = 240 at the left. A height of 350 gives 466.67, rounded to 467.
INSTANTIATE_TEST_SUITE_P(
    Outputs, PictureGeometry,
    testing::Values(GeometryCase{"exact_640x480", 640, 480, {0, 0, 640, 480}, 1, 1},
                    GeometryCase{"exact_1280x960", 1280, 960, {0, 0, 1280, 960}, 2, 2},
                    GeometryCase{"wide_full_hd_gets_side_bars", 1920, 1080, {240, 0, 1440, 1080}, 2, 2},
                    GeometryCase{"tall_gets_bars_above_and_below", 640, 700, {0, 110, 640, 480}, 1, 1},
                    GeometryCase{"odd_height_rounds_to_nearest", 1000, 751, {0, 0, 1000, 750}, 1, 2},
                    GeometryCase{"half_a_step_rounds_up", 960, 720, {0, 0, 960, 720}, 1, 2},
                    GeometryCase{"native_640x350_is_shown_narrower", 640, 350, {86, 0, 467, 350}, 0, 1},
                    GeometryCase{"huge_square", 23200, 23200, {0, 2900, 23200, 17400}, 36, 36},
                    GeometryCase{"one_pixel", 1, 1, {0, 0, 1, 1}, 0, 0},
                    GeometryCase{"nothing_to_draw_on", 0, 480, {0, 0, 0, 0}, 0, 0}),
    [](const testing::TestParamInfo<GeometryCase>& param) { return param.param.name; });

TEST(CentredPicture, SplitsTheBarsLeavingTheOddPixelAfterThePicture) {
  // 641 spare columns split into 320 and 321, 121 spare rows into 60 and 61.
  EXPECT_EQ(platform::CentredPicture(1921, 1081, 1280, 960), (PictureRect{320, 60, 1280, 960}));
  EXPECT_EQ(platform::CentredPicture(640, 480, 640, 480), (PictureRect{0, 0, 640, 480}));
}

}  // namespace
