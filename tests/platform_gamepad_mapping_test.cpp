// A gamepad as the mouse and keys, frame by frame: the stick's dead zone,
// curve and carried fractions, the buttons, the keys of each press, and which
// screens Start gives a key.

#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <string>
#include <vector>

#include "host/gamepad_input.h"
#include "host/gamepad_mapping.h"
#include "host/key_await.h"
#include "host/mouse_capture.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"
#include "machine/pc_keys.h"
#include "tests/support/driver_reads.h"

namespace {

using platform::GamepadFrame;
using platform::GamepadMapping;
using platform::GamepadState;

// ---------------------------------------------------------------- the stick

struct StickCase {
  const char* name;
  float x, y;
  // Positive is right and down, so a stick pushed up gives a negative dy.
  int dx, dy;  // the mickeys of the first frame from rest
};
void PrintTo(const StickCase& c, std::ostream* out) { *out << c.name; }

class Stick : public testing::TestWithParam<StickCase> {};

// Each case gets a new mapping, so no fraction carried over from another deflection can alter the
// result.
TEST_P(Stick, MovesTheMouseByItsDeflection) {
  GamepadMapping mapping;
  const GamepadFrame frame = mapping.Frame(GamepadState{GetParam().x, GetParam().y, 0}, false);
  EXPECT_EQ(frame.dxMickeys, GetParam().dx);
  EXPECT_EQ(frame.dyMickeys, GetParam().dy);
}

// NaN compares false with every number, so it slips past simple range checks; the mapping has to
// turn it into rest.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The speed grows with the square of the way past the dead zone: at 0.5625 that is (0.5625 -
// 0.125) / 0.875 = 0.5, and 24 x 0.25 = 6 mickeys. A corner reading of (1, 1) is longer than the
// rim and counts as the rim, so each axis gets 24 / 1.414 = 16.97, rounded to 17.
INSTANTIATE_TEST_SUITE_P(Deflections, Stick,
                         testing::Values(StickCase{"AtRestNothingMoves", 0, 0, 0, 0},
                                         StickCase{"TheEdgeOfTheDeadZoneIsStillRest", 0.125f, 0, 0, 0},
                                         StickCase{"ADriftInsideTheDeadZoneIsRest", -0.08f, 0.09f, 0, 0},
                                         StickCase{"FullRightIsTheFullSpeed", 1, 0, 24, 0},
                                         StickCase{"FullUpIsTheFullSpeedUpwards", 0, -1, 0, -24},
                                         // Half the way from the dead zone to the rim: a quarter of the speed.
                                         StickCase{"HalfwayPastTheDeadZoneIsAQuarterOfTheSpeed", 0.5625f, 0, 6, 0},
                                         StickCase{"DownTheSameWay", 0, 0.5625f, 0, 6},
                                         // A square stick's corner is no faster than its rim: 24 / sqrt 2 each way.
                                         StickCase{"ACornerIsTheRimsSpeedAlongTheDiagonal", 1, 1, 17, 17},
                                         StickCase{"ReadingsPastTheTravelAreTheRim", -3, 0, -24, 0},
                                         StickCase{"AnInfiniteReadingIsTheRim", kInfinity, 0, 24, 0},
                                         StickCase{"ANaNReadingIsRest", kNaN, kNaN, 0, 0}),
                         [](const testing::TestParamInfo<StickCase>& param) { return std::string(param.param.name); });

// All frames go through the caller's mapping, so the fraction left by one entry is carried into
// the next, and from one call of this helper into a later one.
std::vector<int> HorizontalMickeys(GamepadMapping& mapping, const std::vector<float>& xs) {
  std::vector<int> mickeys;
  for (const float x : xs) mickeys.push_back(mapping.Frame(GamepadState{x, 0, 0}, false).dxMickeys);
  return mickeys;
}

// 0.234375 is an eighth of the way past the dead zone: 24 / 64 = 0.375 mickeys a frame.
constexpr float kSlow = 0.234375f;

// Rounding up leaves a negative remainder: .75 gives 1 and carries -.25, so the third frame has
// .125 due. Eight frames owe 8 x .375 = 3 mickeys, and three are delivered.
TEST(StickCarry, SlowMotionAddsUpToWholeMickeysRoundedToEven) {
  GamepadMapping mapping;
  // Due: .375, .75, .125, .5 (a tie, to the even 0), .875, .25, .625, 0.
  EXPECT_EQ(HorizontalMickeys(mapping, std::vector<float>(8, kSlow)), (std::vector<int>{0, 1, 0, 0, 1, 0, 1, 0}));
  // The first eight frames end with nothing carried, so the same mapping can be pushed the other
  // way and give the exact mirror image.
  EXPECT_EQ(HorizontalMickeys(mapping, std::vector<float>(8, -kSlow)), (std::vector<int>{0, -1, 0, 0, -1, 0, -1, 0}));
}

// With the fraction dropped, the frames after the rest have .375 and then .75 due, giving 0 and 1.
// Had it survived, the third frame would already have .75 due and the result would be 0, 0, 1, 0.
TEST(StickCarry, RestDropsTheFractionSoTheNextPushStartsFromNothing) {
  GamepadMapping mapping;
  EXPECT_EQ(HorizontalMickeys(mapping, {kSlow, 0, kSlow, kSlow}), (std::vector<int>{0, 0, 0, 1}));
}

// Reading the buttons between frames reports them at once but neither moves the mouse nor uses up
// motion: the frame that follows still gives the full 24 mickeys, not more or less.
TEST(StickCarry, TheStickMovesOnlyByFramesNotBetweenThem) {
  GamepadMapping mapping;
  const GamepadState pushed{1, 0, platform::kPadA};
  const GamepadFrame between = mapping.Buttons(pushed, false);
  EXPECT_EQ(between.dxMickeys, 0);
  EXPECT_EQ(between.mouseButtons, 1);
  EXPECT_EQ(mapping.Frame(pushed, false).dxMickeys, 24);
}

// ---------------------------------------------------------------- the buttons

struct ButtonsCase {
  const char* name;
  unsigned held;
  // A bit mask: 1 for left, 2 for right and 4 for middle, so left and right together are 3.
  int mouseButtons;
};
void PrintTo(const ButtonsCase& c, std::ostream* out) { *out << c.name; }

class FaceButtons : public testing::TestWithParam<ButtonsCase> {};

TEST_P(FaceButtons, AreTheMouseButtons) {
  GamepadMapping mapping;
  EXPECT_EQ(mapping.Frame(GamepadState{0, 0, GetParam().held}, false).mouseButtons, GetParam().mouseButtons);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, FaceButtons,
    testing::Values(ButtonsCase{"NoneIsNone", 0, 0}, ButtonsCase{"AIsTheLeft", platform::kPadA, 1},
                    ButtonsCase{"BIsTheRight", platform::kPadB, 2}, ButtonsCase{"XIsTheMiddle", platform::kPadX, 4},
                    ButtonsCase{"YIsNothing", platform::kPadY, 0},
                    ButtonsCase{"AAndBTogetherAreLeftAndRight", platform::kPadA | platform::kPadB, 3},
                    ButtonsCase{"TheKeyButtonsAreNoMouseButtons",
                                platform::kPadLeftShoulder | platform::kPadRightShoulder | platform::kPadBack |
                                    platform::kPadStart,
                                0}),
    [](const testing::TestParamInfo<ButtonsCase>& param) { return std::string(param.param.name); });

// The keys of a run of frames, each frame's buttons held and whether a key is awaited.
struct PressFrame {
  // Held buttons as a bit mask, the state during the frame and not the presses; the mapping works
  // out presses from the change between frames.
  unsigned held;
  bool keyAwaited;
};
struct PressCase {
  const char* name;
  std::vector<PressFrame> frames;
  std::vector<std::string> keys;  // each frame's keys, their text as the program reads it
};
void PrintTo(const PressCase& c, std::ostream* out) { *out << c.name; }

class Presses : public testing::TestWithParam<PressCase> {};

// Make code, character and scan code must all agree, so a key that shares just one of them with F1
// or Enter is not taken for it.
bool Same(const platform::KeyStroke& a, const platform::KeyStroke& b) {
  return a.makeCode == b.makeCode && a.key.character == b.key.character && a.key.scanCode == b.key.scanCode;
}

// F1 and Enter are spelled out because their characters would not read well in a failure message.
// The keys are joined without a separator in the order they were typed, and no keys give an empty
// string.
std::string TextOf(std::span<const platform::KeyStroke> keys) {
  std::string text;
  for (const platform::KeyStroke& key : keys) {
    if (Same(key, platform::StrokeFor(platform::NamedKey::F1, {}))) {
      text += "F1";
    } else if (Same(key, platform::StrokeFor(platform::NamedKey::Enter, {}))) {
      text += "Enter";
    } else {
      text += key.key.character;
    }
  }
  return text;
}

// One mapping serves all the frames of a case, since a press exists only as a difference from the
// frame before.
TEST_P(Presses, TypeOneKeyAtEachPress) {
  GamepadMapping mapping;
  std::vector<std::string> keys;
  for (const PressFrame& frame : GetParam().frames) {
    keys.push_back(TextOf(mapping.Frame(GamepadState{0, 0, frame.held}, frame.keyAwaited).Keys()));
  }
  EXPECT_EQ(keys, GetParam().keys);
}

constexpr unsigned kLeft = platform::kPadLeftShoulder;
constexpr unsigned kRight = platform::kPadRightShoulder;
constexpr unsigned kStart = platform::kPadStart;
constexpr unsigned kBack = platform::kPadBack;

// A press counts once, in the frame where the button goes down. Start pressed while no key is
// awaited is therefore spent: holding it until a wait begins types nothing. Buttons pressed in the
// same frame carry no order of their own, so "-+F1" pins the order in which the mapping types
// them.
INSTANTIATE_TEST_SUITE_P(
    Edges, Presses,
    testing::Values(
        PressCase{"TheRightShoulderIsPlusOncePerPress",
                  {{kRight, false}, {kRight, false}, {0, false}, {kRight, false}},
                  {"+", "", "", "+"}},
        PressCase{"TheLeftShoulderIsMinus", {{kLeft, false}, {0, false}}, {"-", ""}},
        PressCase{"BackIsF1", {{kBack, false}, {kBack, false}}, {"F1", ""}},
        PressCase{
            "StartIsEnterWhereAKeyIsAwaited", {{kStart, true}, {0, true}, {kStart, true}}, {"Enter", "", "Enter"}},
        PressCase{"StartIsNothingWhereNoKeyIsAwaited", {{kStart, false}, {0, true}}, {"", ""}},
        PressCase{"StartHeldIntoAWaitIsNoNewPress", {{kStart, false}, {kStart, true}}, {"", ""}},
        PressCase{"PressesTogetherTypeTheirKeysInOneFrame", {{kLeft | kRight | kBack, false}}, {"-+F1"}},
        PressCase{"ReleasingTypesNothing", {{kRight | kBack, false}, {0, false}, {0, false}}, {"+F1", "", ""}}),
    [](const testing::TestParamInfo<PressCase>& param) { return std::string(param.param.name); });

// Buttons are merged over all pads, but the stick comes whole from one pad: the second is
// deflected by about 0.67 against 0.05 and 0.14, so both its axes are used and nothing is added
// up. No pads at all count as one pad at rest.
TEST(CombinedPads, HoldEveryButtonOfAnyAndTheStickDeflectedFurthest) {
  const std::vector<GamepadState> pads = {
      {0.05f, 0.02f, platform::kPadA}, {-0.6f, 0.3f, platform::kPadRightShoulder}, {0.1f, -0.1f, 0}};
  EXPECT_EQ(platform::CombinedPads(pads), (GamepadState{-0.6f, 0.3f, platform::kPadA | platform::kPadRightShoulder}));
  EXPECT_EQ(platform::CombinedPads({}), GamepadState{});
}

// ---------------------------------------------------------------- into the machine

// The pads' input as the program finds it: a screen that shows pictures
// without reading the mouse looks for a key that ends it, the viewer does not.
class PadInput : public testing::Test {
 protected:
  // Reading the driver is how the viewer gives itself away, so calling this between two pictures
  // makes the second one a viewer's picture.
  void ReadTheMouse() { testing_support::ReadDriver(driver); }
  // A picture shown with the pads as they stand: the keys they typed.
  std::string Picture(const GamepadState& pads) {
    // The picture is reported before the pads are read, so that the decision whether Start types a
    // key already takes this picture into account.
    keyAwait.PictureShown();
    return TextOf(input.Frame(pads).Keys());
  }

  // Members are built in the order they are declared, and each one here is handed those above it.
  // Moving the driver down would give the others a reference to an object not yet built.
  platform::CountingMouseDriver driver;
  platform::MouseCapture capture{driver};
  platform::KeyAwait keyAwait{driver};
  platform::GamepadInput input{capture, keyAwait};
};

// Two pictures with no mouse read between them mark a screen that waits for a key. The first is
// shown with the pads at rest, so Start is a fresh press in the second.
TEST_F(PadInput, StartEndsAScreenThatShowsPicturesWithoutReadingTheMouse) {
  Picture(GamepadState{});
  EXPECT_EQ(Picture(GamepadState{0, 0, kStart}), "Enter");
}

TEST_F(PadInput, StartIsNoKeyWhileThePicturesReadTheMouse) {
  Picture(GamepadState{});
  ReadTheMouse();
  EXPECT_EQ(Picture(GamepadState{0, 0, kStart}), "");
}

// The mouse read makes the second picture a viewer's, where Start would be nothing. The key wait
// changes that at once, without another picture, and the press arrives through the reading of the
// buttons between frames.
TEST_F(PadInput, StartEndsAKeyWaitBetweenPictures) {
  Picture(GamepadState{});
  ReadTheMouse();
  Picture(GamepadState{});
  keyAwait.KeyWait();
  EXPECT_EQ(TextOf(input.Buttons(GamepadState{0, 0, kStart}).Keys()), "Enter");
}

// A key wait does not keep Start alive for good: the mouse read after it ends the awaiting, and
// the next picture belongs to the viewer again.
TEST_F(PadInput, TheViewerAfterAKeyWaitAwaitsNoKey) {
  keyAwait.KeyWait();
  ReadTheMouse();
  EXPECT_EQ(Picture(GamepadState{0, 0, kStart}), "");
}

// The test never asks the capture for the mouse, yet the driver reads the full 24 mickeys to the
// right and button code 2 for the right button.
TEST_F(PadInput, TheStickAndTheFaceButtonsReachTheDriverWithoutTakingTheMouse) {
  Picture(GamepadState{1, 0, platform::kPadB});
  EXPECT_EQ(testing_support::ReadDriver(driver), (testing_support::DriverRead{24, 0, 2}));
}

}  // namespace
