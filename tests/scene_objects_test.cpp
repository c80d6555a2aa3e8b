/*
 * Draws the sphere, the flat grid and the carpet on a machine with a fake backend, then checks the
 * pixels of display page 1 and the wave phase kept in the view. The phase is shared state: the
 * sphere overwrites it, the flat grid leaves it alone and the carpet steps it, so the order of
 * drawing decides where the ripple goes on from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "machine/numeric.h"
#include "scene/carpet.h"
#include "scene/point_objects.h"
#include "tests/support/fake_backend.h"

namespace {

// A machine in the viewer's graphics set-up, with the initial view.
class ObjectTest : public testing::Test {
 protected:
  ObjectTest() : machine_(backend_, noMouse_, "") {
    machine_.display.SetGraphicsMode();
    machine_.display.SelectPages(1, 0);
    machine_.display.SetLogicalWindow({-160, -100}, {160, 100});
    machine_.display.SetViewport(11, 16, 629, 334);
    view_.focalLength = 400;
    view_.viewAngle = {0, 2.3f, 0, -3.8999f};
    view_.distance = 20.5f;
    view_.offsetY = -0.5f;
    view_.piValue = 3.1415926f;
    view_.pointColour = 15;
    // Must follow the assignment of viewAngle, from which the sines and cosines are derived.
    PrepareAngles();
  }

  void PrepareAngles() {
    for (std::size_t i = 1; i <= 3; ++i) {
      view_.viewSin[i] = platform::Sine(view_.viewAngle[i]);
      view_.viewCos[i] = platform::Cosine(view_.viewAngle[i]);
    }
  }

  int LitPixels() const {
    int lit = 0;
    for (std::uint8_t pixel : machine_.display.PagePixels(1)) lit += pixel != 0;
    return lit;
  }

  // Members are constructed in the order of declaration, so backend_ and noMouse_ must stay above
  // machine_, which is built from them.
  testing_support::FakeBackend backend_;
  platform::AbsentMouseDriver noMouse_;
  platform::Machine machine_;
  scene::ViewParameters view_;
};

TEST_F(ObjectTest, SphereLeavesThePhaseAtTheEndOfItsLatitudeSweepWhateverItHeld) {
  for (float before : {0.0f, 1.0f, 1234.5f}) {
    view_.wavePhase = before;
    scene::DrawSphere(machine_, view_);
    // The counter that a sweep of pi in tenths leaves behind, one step past its last pass at
    // 3.1415920.
    EXPECT_EQ(view_.wavePhase, 3.4557512f);
  }
  EXPECT_GT(LitPixels(), 0);
}

TEST_F(ObjectTest, SpherePixelsAreAllInThePointColour) {
  scene::DrawSphere(machine_, view_);
  for (std::uint8_t pixel : machine_.display.PagePixels(1)) ASSERT_TRUE(pixel == 0 || pixel == 15);
}

TEST_F(ObjectTest, FlatLeavesTheViewUnchangedAndDrawsItsGrid) {
  view_.wavePhase = 0.5f;
  scene::DrawFlat(machine_, view_);
  EXPECT_EQ(view_.wavePhase, 0.5f);
  // 221 points; some may share a pixel, but far from all of them do.
  EXPECT_GT(LitPixels(), 150);
  // The grid is 17 by 13 points, so 221 is the limit if each lights a single pixel.
  EXPECT_LE(LitPixels(), 221);
}

TEST_F(ObjectTest, CarpetAdvancesThePhaseByOneStepPerCell) {
  view_.wavePhase = 0;
  scene::DrawCarpet(machine_, view_);
  EXPECT_EQ(view_.wavePhase, 0.042095296f);
  view_.wavePhase = 3.4557512f;
  scene::DrawCarpet(machine_, view_);
  // The sum is rounded to a single at each of the 221 steps. Near 3.456 singles lie about 2.4e-7
  // apart, so a step becomes 0.0001904964 and the total 0.0420997, against 0.0420953 from zero.
  EXPECT_EQ(view_.wavePhase, 3.4978509f);
}

TEST_F(ObjectTest, CarpetDrawsItsLinesInTheForegroundColour) {
  machine_.display.SetForeground(12);
  scene::DrawCarpet(machine_, view_);
  int lit = 0;
  for (std::uint8_t pixel : machine_.display.PagePixels(1)) {
    ASSERT_TRUE(pixel == 0 || pixel == 12);
    lit += pixel == 12;
  }
  // Three corner points for each of 221 cells would light at most 663 pixels, so this needs real
  // lines.
  EXPECT_GT(lit, 1000);
}

// The ripple keeps its speed however long the program runs: 221 steps of
// the phase make 0.0421 radians a frame, give or take 1 %, at any phase.
TEST_F(ObjectTest, CarpetRippleKeepsItsSpeedAtAnyPhase) {
  const double perFrame = 221.0 * scene::kWavePhaseStep;
  // From 128 upwards singles are too coarse for the step: it would round about 4 % short there,
  // and from 4096 it would vanish altogether. The phase must therefore be brought down by whole
  // turns to pass.
  for (float start : {0.0f, 6.0f, 40.0f, 100.0f, 127.99f, 128.0f, 1052.0f, 4096.0f, 1.0e6f}) {
    view_.wavePhase = start;
    double travelled = 0;
    for (int frame = 0; frame < 20; ++frame) {
      const double before = view_.wavePhase;
      scene::DrawCarpet(machine_, view_);
      // Whole turns taken off in between do not count as travel.
      double moved = view_.wavePhase - before;
      // With one turn taken off, moved is 0.0421 - 6.2832 = -6.2411; the quotient rounds to -1 and
      // the turn is added back, giving 0.0421.
      moved -= std::round((moved - perFrame) / (2 * std::numbers::pi)) * 2 * std::numbers::pi;
      travelled += moved;
    }
    EXPECT_NEAR(travelled / 20, perFrame, perFrame * 0.01) << "from phase " << start;
  }
}

TEST_F(ObjectTest, EveryObjectSurvivesADepthOfZeroAndDrawsOnlyInsideTheViewport) {
  // At 0 and plus or minus 1 the zero depth falls within the objects, and -20.5 puts them behind
  // the eye.
  for (float distance : {0.0f, 1.0f, -1.0f, -20.5f, 1e30f, -1e30f}) {
    view_.distance = distance;
    scene::DrawSphere(machine_, view_);
    scene::DrawFlat(machine_, view_);
    scene::DrawCarpet(machine_, view_);
  }
  const platform::Display::Page& page = machine_.display.PagePixels(1);
  for (int y = 0; y < platform::Display::kHeight; ++y) {
    for (int x = 0; x < platform::Display::kWidth; ++x) {
      const bool inside = x >= 11 && x <= 629 && y >= 16 && y <= 334;
      if (!inside) {
        ASSERT_EQ(page[static_cast<std::size_t>(y * platform::Display::kWidth + x)], 0) << x << "," << y;
      }
    }
  }
  EXPECT_GT(LitPixels(), 0);
}

}  // namespace
