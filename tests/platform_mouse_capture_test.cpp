// The rules of whose the mouse is, shared by the window and the page, and
// how a gamepad's mouse joins it.

#include <gtest/gtest.h>

#include <functional>

#include "host/mouse_capture.h"
#include "machine/mouse_driver.h"
#include "tests/support/driver_reads.h"

namespace {

using platform::CountingMouseDriver;
using platform::MouseCapture;
using testing_support::DriverRead;
using testing_support::ReadDriver;

// Each case drives a MouseCapture through a short series of events and then compares what a
// program would read from the CountingMouseDriver behind it: motion across, motion down and the
// held buttons as bits. The mouse counts only while it is taken and the focus is there, and a
// gamepad needs only the focus. The two sources keep their buttons apart, and the driver sees them
// combined. A last test covers what Set returns, which tells its caller whether the state changed.
struct CaptureCase {
  const char* name;
  std::function<void(MouseCapture&)> act;
  DriverRead read;
};

// GoogleTest finds this by its name and shows the case's name in place of its raw bytes.
void PrintTo(const CaptureCase& c, std::ostream* out) { *out << c.name; }

class Capture : public testing::TestWithParam<CaptureCase> {};

TEST_P(Capture, CountsForTheProgramOnlyWhileItHasTheMouse) {
  // Declared before the capture, which feeds it, and so destroyed after it.
  CountingMouseDriver driver;
  MouseCapture capture(driver);
  GetParam().act(capture);
  // Read once, after all events, so a case states the final totals and not the steps between.
  EXPECT_EQ(ReadDriver(driver), GetParam().read);
}

// The rows run from the mouse alone through the focus to the gamepad. Every row starts with the
// mouse not taken and with the focus, as the first row and the pad's row without Set show.
INSTANTIATE_TEST_SUITE_P(Rules, Capture,
                         testing::Values(CaptureCase{"MotionBeforeTheMouseIsTakenIsNotCounted",
                                                     [](MouseCapture& c) { c.Move(5, 7); },
                                                     {0, 0, 0}},
                                         CaptureCase{"TheClickThatTakesTheMouseIsNoButtonOfTheProgram",
                                                     [](MouseCapture& c) {
                                                       // The answer tells the caller what the press was
                                                       // for; here the case takes the mouse itself with
                                                       // Set. The button must still read as up afterwards,
                                                       // although no release has come.
                                                       EXPECT_EQ(c.ButtonDown(1), MouseCapture::Press::TakesTheMouse);
                                                       c.Set(true);
                                                     },
                                                     {0, 0, 0}},
                                         CaptureCase{"ButtonsAndMotionCountWhileTaken",
                                                     [](MouseCapture& c) {
                                                       c.Set(true);
                                                       EXPECT_EQ(c.ButtonDown(2), MouseCapture::Press::ForTheProgram);
                                                       // The buttons are bits: 2 and 4 are held together,
                                                       // and letting go of 2 leaves 4.
                                                       c.ButtonDown(4);
                                                       c.ButtonUp(2);
                                                       c.Move(3, -4);
                                                     },
                                                     {3, -4, 4}},
                                         CaptureCase{"PartsOfAMickeyAddUpAsTheyCome",
                                                     [](MouseCapture& c) {
                                                       c.Set(true);
                                                       // Four times 0.5 is 2 and four times -0.75 is -3.
                                                       // Cutting each step to a whole number would lose all
                                                       // of it, so the fractions must be carried over.
                                                       for (int i = 0; i < 4; ++i) c.Move(0.5, -0.75);
                                                     },
                                                     {2, -3, 0}},
                                         CaptureCase{"GivingTheMouseBackLetsGoOfTheButtons",
                                                     [](MouseCapture& c) {
                                                       c.Set(true);
                                                       c.ButtonDown(1);
                                                       // No ButtonUp follows, so giving the mouse back has
                                                       // to release button 1 itself, or the program would
                                                       // see it held on. The motion after it no longer
                                                       // counts.
                                                       c.Set(false);
                                                       c.Move(9, 9);
                                                     },
                                                     {0, 0, 0}},
                                         CaptureCase{"WithoutTheFocusNothingCounts",
                                                     [](MouseCapture& c) {
                                                       c.Set(true);
                                                       // The mouse stays taken, so it is the focus alone
                                                       // that stops the events, the gamepad's included.
                                                       c.SetFocused(false);
                                                       c.ButtonDown(1);
                                                       c.Move(6, 6);
                                                       c.SetPadButtons(2);
                                                       c.MovePad(4, 4);
                                                     },
                                                     {0, 0, 0}},
                                         CaptureCase{"APadCountsWithoutTakingTheMouse",
                                                     [](MouseCapture& c) {
                                                       // There is no Set here: a pad has no pointer to
                                                       // take, so its buttons and motion count at once.
                                                       c.SetPadButtons(4);
                                                       c.MovePad(-3, 8);
                                                     },
                                                     {-3, 8, 4}},
                                         CaptureCase{"APadsButtonsAreHeldBesideTheMouses",
                                                     [](MouseCapture& c) {
                                                       c.Set(true);
                                                       c.ButtonDown(1);
                                                       c.SetPadButtons(2);
                                                       // Both are held until here, 1 from the mouse and 2
                                                       // from the pad. The release clears only the mouse's
                                                       // bit.
                                                       c.ButtonUp(1);
                                                     },
                                                     {0, 0, 2}},
                                         CaptureCase{"GivingTheMouseBackLeavesThePadsButtons",
                                                     [](MouseCapture& c) {
                                                       c.Set(true);
                                                       c.ButtonDown(1);
                                                       c.SetPadButtons(2);
                                                       // Only the mouse's button 1 is let go; the pad's 2
                                                       // does not depend on who has the mouse.
                                                       c.Set(false);
                                                     },
                                                     {0, 0, 2}},
                                         CaptureCase{"LosingTheFocusLetsGoOfThePadsButtons",
                                                     [](MouseCapture& c) {
                                                       c.SetPadButtons(1);
                                                       // The pad's button was pressed with the focus, so it
                                                       // must be released here and not merely ignored from
                                                       // now on.
                                                       c.SetFocused(false);
                                                     },
                                                     {0, 0, 0}}),
                         [](const testing::TestParamInfo<CaptureCase>& param) {
                           return std::string(param.param.name);
                         });

// Set returns true only on a change, so repeating a state is harmless and a caller can act on the
// changes alone.
TEST(MouseCapture, SaysWhetherTakingOrGivingBackChangedAnything) {
  CountingMouseDriver driver;
  MouseCapture capture(driver);
  EXPECT_FALSE(capture.Set(false));
  EXPECT_TRUE(capture.Set(true));
  EXPECT_FALSE(capture.Set(true));
  EXPECT_TRUE(capture.Captured());
}

}  // namespace
