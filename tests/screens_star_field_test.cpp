// The star field behind the intro and the credits, and the phase clock that
// paces both.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "machine/bit_cast.h"
#include "machine/display.h"
#include "machine/random_generator.h"
#include "screens/phase_clock.h"
#include "screens/star_field.h"
#include "tests/support/fake_backend.h"

namespace {

using screens::PhaseClock;
using screens::StarField;

// A field of stars on a graphics screen with the logical window of the sequences.
struct StarFieldTest : testing::Test {
  StarFieldTest() {
    machine.display.SetGraphicsMode();
    machine.display.SetLogicalWindow({-160, -100}, {160, 100});
  }
  // One star, index 1, at rest at (x, y).
  void OneStarAt(float x, float y) {
    // Create sizes the arrays from starCount, one element more than there are stars, so the count
    // has to be set first. With 1 star the arrays hold indices 0 and 1.
    stars.starCount = 1;
    stars.Create(machine);
    // Create marks the star as still to be placed. Unless the mark is cleared, Renew would move
    // the star to a random point wherever it stands.
    stars.starRespawn[1] = 0;
    stars.starX[1] = x;
    stars.starY[1] = y;
  }
  int PixelAt(int x, int y) const {
    const platform::Display& display = machine.display;
    // Pixels lie row by row, so (320, 174) is at 174 * kWidth + 320. The coordinates are not
    // checked and must lie on the screen.
    return display.PagePixels(display.DrawingPage())[static_cast<std::size_t>(y * platform::Display::kWidth + x)];
  }
  testing_support::FakeMachine fake;
  platform::Machine& machine = fake.machine;
  StarField stars;
};

TEST_F(StarFieldTest, IsCreatedWithIndicesZeroToFiftyAllZeroAndStarsOneToFiftyToBePlaced) {
  stars.starCount = 50;
  stars.Create(machine);
  for (const std::vector<float>* array :
       {&stars.starX, &stars.starY, &stars.starStepX, &stars.starStepY, &stars.starColour}) {
    EXPECT_EQ(*array, std::vector<float>(51, 0.0f));
  }
  // Index 0 belongs to no star, so its mark is clear while the marks of stars 1 to 50 are set.
  std::vector<float> respawn(51, 1.0f);
  respawn[0] = 0;
  EXPECT_EQ(stars.starRespawn, respawn);
  stars.Release(machine);
  EXPECT_TRUE(stars.starX.empty() && stars.starRespawn.empty() && stars.starColour.empty());
}

TEST_F(StarFieldTest, PlacesTheFirstStarsFromTheNeverSeededGenerator) {
  stars.starCount = 50;
  stars.Create(machine);
  stars.Renew(machine);
  // x from the first number, y from the second, star by star.
  struct Expected {
    float x, y, stepX, stepY;
  };
  // Each step is 6/100 of the position: x = 65 gives 3.9 and y = -43 gives -2.58, so a star moves
  // straight away from the centre, and faster the farther out it is.
  const Expected first[] = {{65, 6, 3.9f, 0.36f},
                            {25, -43, 1.5f, -2.58f},
                            {-64, 54, -3.84f, 3.24f},
                            {-156, 52, -9.36f, 3.12f},
                            {100, 41, 6.0f, 2.46f}};
  for (std::size_t i = 1; i <= 5; ++i) {
    EXPECT_EQ(stars.starX[i], first[i - 1].x) << i;
    EXPECT_EQ(stars.starY[i], first[i - 1].y) << i;
    EXPECT_EQ(stars.starStepX[i], first[i - 1].stepX) << i;
    EXPECT_EQ(stars.starStepY[i], first[i - 1].stepY) << i;
  }
  // Fifty stars at two numbers each take 100 numbers. Equal states show that Renew drew exactly
  // that many.
  platform::RandomGenerator fresh;
  for (int i = 0; i < 100; ++i) fresh.Next();
  EXPECT_EQ(machine.random.State(), fresh.State());
  for (std::size_t i = 1; i <= 50; ++i) {
    EXPECT_EQ(stars.starRespawn[i], 0.0f) << i;
    EXPECT_EQ(stars.starX[i], std::floor(stars.starX[i])) << i;
    EXPECT_TRUE(stars.starX[i] >= -160 && stars.starX[i] <= 159) << i;
    EXPECT_TRUE(stars.starY[i] >= -100 && stars.starY[i] <= 99) << i;
  }
}

TEST_F(StarFieldTest, RenewsOnlyAStarBeyondAnEdgeNeverOneExactlyOnIt) {
  // The direction for nextafter: the cases just outside an edge use the very next float, the
  // smallest overshoot there is.
  const float up = std::numeric_limits<float>::infinity();
  struct Case {
    float x, y;
    bool renewed;
  };
  const Case cases[] = {
      {160, 0, false},
      {-160, 0, false},
      {0, 100, false},
      {0, -100, false},
      {160, 100, false},
      {-160, -100, false},
      {std::nextafter(160.0f, up), 0, true},
      {std::nextafter(-160.0f, -up), 0, true},
      {0, std::nextafter(100.0f, up), true},
      {0, std::nextafter(-100.0f, -up), true},
      {0, 0, false},
  };
  for (const Case& c : cases) {
    // A new generator for each case, so that a renewed star gets the same first point whatever the
    // cases before it drew.
    machine.random = platform::RandomGenerator{};
    OneStarAt(c.x, c.y);
    stars.Renew(machine);
    // A renewed star takes the generator's first point, (65, 6).
    const float x = c.renewed ? 65.0f : c.x, y = c.renewed ? 6.0f : c.y;
    EXPECT_EQ(stars.starX[1], x) << c.x << ", " << c.y;
    EXPECT_EQ(stars.starY[1], y) << c.x << ", " << c.y;
    // Renew sets the step of a star that stays where it is too. The expected value is worked out
    // in double and rounded to float once, because float arithmetic throughout could differ in the
    // last bit.
    EXPECT_EQ(stars.starStepX[1], static_cast<float>(static_cast<double>(x) * 6 / 100)) << c.x << ", " << c.y;
    EXPECT_EQ(stars.starStepY[1], static_cast<float>(static_cast<double>(y) * 6 / 100)) << c.x << ", " << c.y;
    EXPECT_EQ(stars.starRespawn[1], 0.0f);
  }
}

TEST_F(StarFieldTest, MovesEachStarByItsStepSoAStarAtTheCentreStaysThere) {
  OneStarAt(65, 0);
  // Create leaves the steps at zero, so Renew has to come before Move or the star would stand
  // still.
  stars.Renew(machine);
  stars.Move(machine);
  EXPECT_EQ(stars.starX[1], 65.0f + 3.9f);
  EXPECT_EQ(stars.starY[1], 0.0f);
  OneStarAt(0, 0);
  // At (0, 0) 6/100 of the position is zero, and a star that does not move never passes an edge to
  // be renewed.
  for (int frame = 0; frame < 100; ++frame) {
    stars.Move(machine);
    stars.Renew(machine);
  }
  EXPECT_EQ(stars.starX[1], 0.0f);
  EXPECT_EQ(stars.starY[1], 0.0f);
}

TEST_F(StarFieldTest, ColoursAStarByTheClassOfItsRoundedVerticalStep) {
  struct Case {
    float stepY;
    float colour;
  };
  // Rounded to nearest, ties to even; the remainder by 100 keeps the sign.
  const Case cases[] = {{0, 7},     {0.49f, 7}, {0.5f, 7},   {-0.5f, 7},  {1.4f, 8},   {0.51f, 8},
                        {1.5f, 15}, {2.5f, 15}, {-0.6f, 15}, {-1.4f, 15}, {100.4f, 7}, {-100.4f, 7},
                        {101, 8},   {-99, 15},  {5.9f, 15},  {-6, 15},    {200.5f, 7}, {1e12f, 15}};
  // Remainder 0 gives 7, remainder 1 gives 8 and the rest 15. So 100.4 rounds to 100, remainder 0,
  // colour 7; -99 keeps its sign, is not 1, and gives 15.
  for (const Case& c : cases) {
    OneStarAt(0, 0);
    // The step is set directly, without Renew, which would replace it with one derived from the
    // position.
    stars.starStepY[1] = c.stepY;
    stars.Colour(machine);
    EXPECT_EQ(stars.starColour[1], c.colour) << c.stepY;
  }
}

TEST_F(StarFieldTest, DrawsEachStarOnItsRoundedPixelInItsColourAndErasesItToBlack) {
  stars.starCount = 3;
  stars.Create(machine);
  // The corner, the centre (pixel 319.5, 174.5 rounds to even) and one far off.
  stars.starX = {0, -160, 0, 500};
  stars.starY = {0, -100, 0, 0};
  stars.starColour = {0, 15, 8.5f, 7};
  stars.Draw(machine);
  EXPECT_EQ(PixelAt(0, 0), 15);
  EXPECT_EQ(PixelAt(320, 174), 8);
  int lit = 0;
  for (int y = 0; y < platform::Display::kHeight; ++y) {
    for (int x = 0; x < platform::Display::kWidth; ++x) lit += PixelAt(x, y) != 0 ? 1 : 0;
  }
  // The star at x = 500 lies outside the logical window and must leave no pixel, which makes two
  // lit pixels for three stars.
  EXPECT_EQ(lit, 2);
  stars.Erase(machine);
  EXPECT_EQ(PixelAt(0, 0), 0);
  EXPECT_EQ(PixelAt(320, 174), 0);
}

// The frames at which the phase changes, frame 1 being the first advance.
std::vector<int> PhaseChanges(std::int32_t phaseCount, int frames) {
  PhaseClock clock;
  std::vector<int> changes;
  // The clock starts in phase -1, so the first frame recorded is the one that enters phase 0.
  std::int32_t phase = -1;
  for (int frame = 1; frame <= frames; ++frame) {
    clock.Advance();
    if (clock.Phase(phaseCount) != phase) changes.push_back(frame);
    phase = clock.Phase(phaseCount);
  }
  return changes;
}

TEST(PhaseClockTest, StartsAtMinusOneAndStepsByTheSingleNearestTo0_016) {
  PhaseClock clock;
  EXPECT_EQ(clock.phaseClock, -1.0f);
  EXPECT_EQ(platform::BitCast<std::uint32_t>(PhaseClock::kStep), 0x3C83126Fu);
  clock.Advance();
  // One step leads to -0.984, which still rounds to -1, so the phase has not changed yet.
  EXPECT_EQ(clock.phaseClock, -1.0f + 0.016f);
  EXPECT_EQ(clock.Phase(4), -1);
}

TEST(PhaseClockTest, ChangesTheIntroPhaseAtFrames32_94_157And219) {
  // The clock reads -1 + 0.016 * frame, rounded to nearest: frame 31 gives -0.504, still phase -1,
  // and frame 32 gives -0.488, phase 0. A phase lasts 62.5 frames, hence gaps of 62 and 63.
  EXPECT_EQ(PhaseChanges(4, 219), (std::vector<int>{32, 94, 157, 219}));
}

TEST(PhaseClockTest, ChangesTheCreditsPhaseAtFrames32_94_157_219_282_344_407And469) {
  EXPECT_EQ(PhaseChanges(8, 469), (std::vector<int>{32, 94, 157, 219, 282, 344, 407, 469}));
}

}  // namespace
