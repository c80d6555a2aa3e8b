// Fingers on the page's picture as the program's mouse and keys, checked
// without a browser: each row is a stream of pointer events and the mouse
// reads between them, with what the reads find and the taps counted.

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <vector>

#include "host/web/touch_gestures.h"

namespace {

using platform::web::TouchGestures;
using platform::web::TouchMouseFrame;
using platform::web::TouchPhase;
using platform::web::TouchPoint;

// One step of a row: a finger down, moved or up at (x, y) CSS pixels at a
// time, cancelled ('c'), or a read of the mouse ('r'), or the program waiting
// for a key ('w').
struct Step {
  char what;  // 'd', 'm', 'u', 'c', 'r', 'w', 'p' (panning switched on)
  int id = 0;
  double x = 0, y = 0, timeMs = 0;
};

struct GestureCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<TouchMouseFrame> reads;
  int taps;
};

void PrintTo(const GestureCase& c, std::ostream* out) { *out << c.name; }

class TouchGestureTest : public testing::TestWithParam<GestureCase> {};

TEST_P(TouchGestureTest, GivesTheProgramTheMouseAndKeysOfTheGesture) {
  TouchGestures gestures;
  std::vector<TouchMouseFrame> reads;
  for (const Step& step : GetParam().steps) {
    switch (step.what) {
      case 'd':
        gestures.Take({step.id, TouchPhase::Down, step.x, step.y, step.timeMs});
        break;
      case 'm':
        gestures.Take({step.id, TouchPhase::Move, step.x, step.y, step.timeMs});
        break;
      case 'u':
        gestures.Take({step.id, TouchPhase::Up, step.x, step.y, step.timeMs});
        break;
      case 'c':
        gestures.Take({step.id, TouchPhase::Cancel, step.x, step.y, step.timeMs});
        break;
      case 'r':
        reads.push_back(gestures.TakeMouseFrame());
        break;
      case 'w':
        gestures.ForgetMotion();
        break;
      case 'p':
        gestures.SetPanning(true);
        break;
    }
  }
  EXPECT_EQ(reads, GetParam().reads);
  EXPECT_EQ(gestures.TakeTaps(), GetParam().taps);
  EXPECT_EQ(gestures.TakeTaps(), 0);
}

constexpr int kLeft = 1, kRight = 2, kMiddle = 4;

INSTANTIATE_TEST_SUITE_P(
    Gestures, TouchGestureTest,
    testing::Values(
        GestureCase{"ATapIsAKeyAndNoMouse", {{'d', 1, 100, 100, 0}, {'u', 1, 100, 100, 120}, {'r'}}, {{0, 0, 0}}, 1},
        // A finger that rests and trembles has not moved.
        GestureCase{"ATremblingTapIsStillATap",
                    {{'d', 1, 100, 100, 0}, {'m', 1, 104, 103, 50}, {'r'}, {'u', 1, 104, 103, 150}, {'r'}},
                    {{0, 0, 0}, {0, 0, 0}},
                    1},
        GestureCase{"ALongPressIsNoTap", {{'d', 1, 100, 100, 0}, {'u', 1, 100, 100, 900}}, {}, 0},
        // The browser took the touch for a gesture of its own: released, no key.
        GestureCase{
            "ACancelledTouchIsNoTap",
            {{'d', 1, 100, 100, 0}, {'d', 2, 200, 100, 0}, {'c', 1, 100, 100, 50}, {'c', 2, 200, 100, 50}, {'r'}},
            {{0, 0, 0}},
            0},
        GestureCase{"TwoFingersTappingAreOneTap",
                    {{'d', 1, 100, 100, 0}, {'d', 2, 200, 100, 20}, {'u', 1, 100, 100, 90}, {'u', 2, 200, 100, 100}},
                    {},
                    1},
        // The motion past the first few pixels decides the gesture and moves nothing.
        GestureCase{"OneFingerDragsWithTheLeftButton",
                    {{'d', 1, 100, 100, 0},
                     {'m', 1, 110, 100, 10},
                     {'r'},
                     {'m', 1, 130, 105, 20},
                     {'r'},
                     {'r'},
                     {'u', 1, 130, 105, 30},
                     {'r'}},
                    {{0, 0, kLeft}, {60, 15, kLeft}, {0, 0, kLeft}, {0, 0, 0}},
                    0},
        // Lifted before the read: the motion is read with the button, the release after.
        GestureCase{
            "ALiftWaitsForTheReadOfTheMotionBeforeIt",
            {{'d', 1, 100, 100, 0}, {'m', 1, 100, 90, 10}, {'m', 1, 100, 80, 20}, {'u', 1, 100, 80, 30}, {'r'}, {'r'}},
            {{0, -30, kLeft}, {0, 0, 0}},
            0},
        GestureCase{"TwoFingersDragTogetherWithTheRightButton",
                    {{'d', 1, 100, 100, 0},
                     {'d', 2, 200, 100, 5},
                     {'m', 1, 100, 112, 10},
                     {'m', 2, 200, 112, 10},
                     {'m', 1, 110, 122, 20},
                     {'m', 2, 210, 122, 20},
                     {'r'}},
                    {{30, 30, kRight}},
                    0},
        // Spreading brings the object nearer: motion towards the user.
        GestureCase{"SpreadingFingersZoomInWithTheMiddleButton",
                    {{'d', 1, 100, 100, 0},
                     {'d', 2, 200, 100, 5},
                     {'m', 1, 90, 100, 10},
                     {'m', 2, 210, 100, 10},
                     {'m', 1, 80, 100, 20},
                     {'r'}},
                    {{0, 60, kMiddle}},
                    0},
        GestureCase{"PinchingFingersZoomOut",
                    {{'d', 1, 100, 100, 0},
                     {'d', 2, 200, 100, 5},
                     {'m', 1, 110, 100, 10},
                     {'m', 2, 190, 100, 10},
                     {'m', 2, 180, 100, 20},
                     {'r'}},
                    {{0, -60, kMiddle}},
                    0},
        GestureCase{"ThreeFingersPanWithNoButton",
                    {{'d', 1, 100, 100, 0},
                     {'d', 2, 200, 100, 0},
                     {'d', 3, 150, 200, 0},
                     {'m', 1, 130, 100, 10},
                     {'m', 2, 230, 100, 10},
                     {'m', 3, 180, 200, 10},
                     {'m', 1, 160, 100, 20},
                     {'r'}},
                    {{90, 0, 0}},
                    0},
        GestureCase{"PanningSwitchedOnMakesOneFingerPan",
                    {{'p'}, {'d', 1, 100, 100, 0}, {'m', 1, 100, 120, 10}, {'m', 1, 100, 130, 20}, {'r'}},
                    {{0, 30, 0}},
                    0},
        // The finger left behind after a pinch would turn the object.
        GestureCase{"AFingerLeftBehindStartsNothingUntilAllAreUp",
                    {{'d', 1, 100, 100, 0},
                     {'d', 2, 200, 100, 0},
                     {'m', 2, 220, 100, 10},
                     {'r'},
                     {'u', 2, 220, 100, 20},
                     {'m', 1, 150, 150, 30},
                     {'m', 1, 200, 200, 40},
                     {'r'},
                     {'u', 1, 200, 200, 50},
                     {'d', 1, 100, 100, 60},
                     {'m', 1, 110, 100, 70},
                     {'m', 1, 120, 100, 80},
                     {'r'}},
                    {{0, 0, kMiddle}, {0, 0, 0}, {30, 0, kLeft}},
                    0},
        // A second finger ends the first finger's turn and starts its own gesture.
        GestureCase{"ASecondFingerStartsAGestureOfItsOwn",
                    {{'d', 1, 100, 100, 0},
                     {'m', 1, 110, 100, 10},
                     {'m', 1, 120, 100, 20},
                     {'d', 2, 200, 100, 30},
                     {'r'},
                     {'r'}},
                    {{30, 0, kLeft}, {0, 0, 0}},
                    0},
        GestureCase{"PartsOfAMickeyAddUp",
                    {{'d', 1, 100, 100, 0},
                     {'m', 1, 110, 100, 10},
                     {'m', 1, 110.2, 100, 20},
                     {'m', 1, 110.4, 100, 30},
                     {'m', 1, 110.6, 100, 40},
                     {'r'}},
                    {{1, 0, kLeft}},
                    0},
        // The program waits for a key: what was dragged meanwhile turns nothing later.
        GestureCase{"MotionWhileTheProgramWaitsForAKeyIsDropped",
                    {{'d', 1, 100, 100, 0}, {'m', 1, 110, 100, 10}, {'m', 1, 150, 100, 20}, {'w'}, {'r'}},
                    {{0, 0, kLeft}},
                    0},
        GestureCase{"APointBeyondAnyScreenIsIgnoredAndMotionIsBounded",
                    {{'d', 1, 100, 100, 0},
                     {'m', 1, std::numeric_limits<double>::infinity(), 100, 10},
                     {'m', 1, 1e300, 100, 20},
                     {'m', 1, 900'000, 100, 25},
                     {'m', 1, -900'000, 100, 30},
                     {'r'},
                     {'u', 1, 0, 0, 40},
                     {'r'},
                     {'u', 7, 0, 0, 50},
                     {'m', 7, 0, 0, 60}},
                    {{-1'000'000, 0, kLeft}, {0, 0, 0}},
                    0}),
    [](const testing::TestParamInfo<GestureCase>& row) { return std::string(row.param.name); });

}  // namespace
