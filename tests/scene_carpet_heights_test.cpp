// The carpet's heights from the polynomial sines are the C library's, bit
// for bit, and the library answers wherever the bound cannot tell.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "scene/carpet_heights.h"

namespace {

using scene::CarpetCellHeights;
using scene::CellHeights;

float Library(double u, double v, double a) { return static_cast<float>(std::sin(u) * std::sin(v) * a * a); }

// Every cell of 2,000 frames, the phase stepped as the carpet steps it and
// started at 0, in the middle and just below where it is taken back.
TEST(CarpetHeights, AreTheLibrarysForEveryCellOfLongRuns) {
  const float pi = 3.1415926f;
  const double a = static_cast<float>(static_cast<double>(pi) / 3.0);
  const double stepY = static_cast<double>(pi) / 6.0, stepX = static_cast<double>(pi) / 8.0;
  const float phaseStep = 0.000190476188f;
  std::uint64_t cells = 0, asked = 0;
  for (const float start : {0.0f, 61.5f, 126.6f}) {
    float phase = start;
    for (int frame = 0; frame < 2000; ++frame) {
      for (int i = 0; i <= 16; ++i) {
        const double x = static_cast<float>(-pi + i * stepX);
        for (int j = 0; j <= 12; ++j) {
          const double y = static_cast<float>(-pi + j * stepY);
          const double phi = phase;
          CellHeights heights;
          if (!CarpetCellHeights(x - phi, y - phi, (stepY - phi) + y, (stepX - phi) + x, a, heights)) ++asked;
          ASSERT_EQ(heights.z0, Library(x - phi, y - phi, a)) << "phase " << phase << " cell " << i << "," << j;
          ASSERT_EQ(heights.z1, Library(x - phi, (stepY - phi) + y, a)) << "phase " << phase;
          ASSERT_EQ(heights.z2, Library((stepX - phi) + x, y - phi, a)) << "phase " << phase;
          phase = static_cast<float>(static_cast<double>(phase) + phaseStep);
          ++cells;
        }
      }
    }
  }
  // The library is the exception, not the rule.
  EXPECT_LT(asked * 1000, cells);
}

struct AskedCase {
  const char* name;
  double u0, v0, v1, u2;
};

void PrintTo(const AskedCase& c, std::ostream* out) { *out << c.name; }

class CarpetHeightsAsked : public testing::TestWithParam<AskedCase> {};

TEST_P(CarpetHeightsAsked, TakeTheLibrarysSinesWhereTheBoundCannotTell) {
  const AskedCase& c = GetParam();
  const double a = 1.0471975803375244;
  CellHeights heights;
  EXPECT_FALSE(CarpetCellHeights(c.u0, c.v0, c.v1, c.u2, a, heights));
  EXPECT_EQ(heights.z0, Library(c.u0, c.v0, a));
  EXPECT_EQ(heights.z1, Library(c.u0, c.v1, a));
  EXPECT_EQ(heights.z2, Library(c.u2, c.v0, a));
}

INSTANTIATE_TEST_SUITE_P(Cells, CarpetHeightsAsked,
                         testing::Values(AskedCase{"a height of zero", 0.0, 1.0, 2.0, 3.0},
                                         AskedCase{"a sine at a whole turn", 1.0, 2.0 * 3.141592653589793, 2.0, 3.0},
                                         AskedCase{"an argument out of reach", 1.0, 2.0, 3.0, 5000.0}),
                         [](const testing::TestParamInfo<AskedCase>& param) {
                           std::string name = param.param.name;
                           for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

}  // namespace
