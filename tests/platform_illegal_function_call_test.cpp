// The adapter's one error: a bad argument ends the program with
// "Illegal function call" on a new line and exit status 255.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "machine/display.h"
#include "machine/image_buffer.h"
#include "machine/machine.h"
#include "machine/run_end.h"
#include "tests/support/fake_backend.h"
#include "tests/support/screen_text.h"

namespace {

using platform::Display;
using platform::ImageBuffer;
using platform::Machine;
using platform::PlaceAction;
using platform::RunEnd;

// The viewer's screen: graphics, logical window (-160, -100)-(160, 100) over the
// viewport (11, 16)-(629, 334).
void ViewerScreen(Display& display) {
  // The logical window is stretched over the viewport, so 320 units cover 618 pixel steps across
  // and 200 units cover 318 down. Logical x = 0 gives offset 160 * 618 / 320 = 309, which is
  // screen column 11 + 309 = 320.
  display.SetGraphicsMode();
  display.SetLogicalWindow({-160, -100}, {160, 100});
  display.SetViewport(11, 16, 629, 334);
}

ImageBuffer LogoImage(Display& display) {
  ImageBuffer image(1300);
  // The far corner is a count of pixel steps turned back into logical units: 118 and 10 steps, so
  // with both ends counted the image is 119 x 11 and takes 4 + 11 * 4 * 15 = 664 bytes. This holds
  // just while the ViewerScreen mapping is in force.
  display.Capture({-160, -100}, {-160 + 118 * 320.0f / 618, -100 + 10 * 200.0f / 318}, image);
  return image;
}

// The last statement in call is the one that must fail. What precedes it is setup that has to
// succeed, since an error raised there would pass the same checks.
struct IllegalCase {
  const char* name;
  std::function<void(Machine&)> call;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in place of the
// raw bytes of the struct.
void PrintTo(const IllegalCase& c, std::ostream* out) { *out << c.name; }

// Instantiation puts Cases/ before this suite's name, so the plain TEST below that reuses the name
// belongs to a separate suite.
class IllegalFunctionCall : public testing::TestWithParam<IllegalCase> {};

TEST_P(IllegalFunctionCall, EndsTheProgramWithStatus255AndTheMessageOnANewLine) {
  testing_support::FakeMachine fake;
  Machine& machine = fake.machine;
  Display& display = machine.display;
  try {
    GetParam().call(machine);
    // FAIL also returns from the test, so the screen checks below are reached just after a caught
    // RunEnd.
    FAIL() << "the call returned";
  } catch (const RunEnd& exit) {
    EXPECT_EQ(exit.cause, platform::StopCause::ProgramEnd);
    EXPECT_EQ(exit.status, 255);
    EXPECT_EQ(exit.message, "Illegal function call");
  }
  // The message stands alone on the row above the cursor.
  EXPECT_EQ(display.CursorColumn(), 1);
  // Rows count from 1. The assertion stops the test before a cursor still on the first row would
  // lead to reading row 0.
  const int row = display.CursorRow() - 1;
  ASSERT_GE(row, 1);
  const std::string shown = display.Mode() == platform::ScreenMode::Text
                                ? testing_support::ReadTextRow(display, row)
                                : testing_support::ReadPageRow(display, display.DrawingPage(), row);
  // Equality over the whole row also proves that earlier output, such as "frame" or "Loading",
  // does not share it.
  EXPECT_EQ(shown, "Illegal function call");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IllegalFunctionCall,
    testing::Values(IllegalCase{"ImagePlacedBelowTheViewport",
                                [](Machine& m) {
                                  ViewerScreen(m.display);
                                  const ImageBuffer logo = LogoImage(m.display);
                                  m.display.Write("frame");  // a half-written line: the message starts a new one
                                  // y = 95 is offset 195 * 318 / 200 = 310.05, so row 326. Eleven
                                  // rows from there end at 336, past the viewport's last row 334.
                                  m.display.Place({-159, 95}, logo, PlaceAction::Xor);
                                }},
                    IllegalCase{"ImagePlacedLeftOfTheViewport",
                                [](Machine& m) {
                                  ViewerScreen(m.display);
                                  const ImageBuffer logo = LogoImage(m.display);
                                  // The offset is -0.6 * 618 / 320 = -1.16, which rounds to -1,
                                  // one column left of the viewport. A value such as -160.2 would
                                  // round back to column 0 and fit.
                                  m.display.Place({-160.6f, 0}, logo, PlaceAction::Copy);
                                }},
                    IllegalCase{"ImagePlacedFarOutside",
                                [](Machine& m) {
                                  ViewerScreen(m.display);
                                  const ImageBuffer logo = LogoImage(m.display);
                                  // The mapped offset is far beyond the range of an integer, so
                                  // this covers a position that cannot be converted to a pixel at
                                  // all.
                                  m.display.Place({1e30f, 0}, logo, PlaceAction::Copy);
                                }},
                    IllegalCase{"CaptureReachingOutOfTheViewport",
                                [](Machine& m) {
                                  ViewerScreen(m.display);
                                  ImageBuffer image(8300);
                                  // x = 161 is offset 321 * 618 / 320 = 619.9, rounded to 620,
                                  // where 618 is the last column. The array is ample, so its size
                                  // cannot be the reason for the error.
                                  m.display.Capture({150, 90}, {161, 100}, image);
                                }},
                    IllegalCase{"ImageArrayTooSmallForTheCapture",
                                [](Machine& m) {
                                  m.display.SetGraphicsMode();
                                  ImageBuffer image(699);  // 2,800 bytes; 200 x 28 needs 2,804
                                  // Each row takes 4 planes of 25 bytes, so 28 rows need 2,800
                                  // bytes and the size words 4 more. The array is short by just
                                  // those 4.
                                  m.display.Capture({0, 0}, {199, 27}, image);
                                }},
                    IllegalCase{"PlacingAnArrayThatHoldsNoCapture",
                                [](Machine& m) {
                                  m.display.SetGraphicsMode();
                                  // The array has room enough, but no Capture has filled it, so
                                  // there is no picture size to place.
                                  m.display.Place({0, 0}, ImageBuffer(1300), PlaceAction::Copy);
                                }},
                    IllegalCase{"DrawingPageAbove1",
                                [](Machine& m) {
                                  m.display.SetGraphicsMode();
                                  m.display.SelectPages(2, 0);
                                }},
                    IllegalCase{"DisplayedPageAbove1",
                                [](Machine& m) {
                                  m.display.SetGraphicsMode();
                                  m.display.Write("Loading");
                                  m.display.SelectPages(0, 2);
                                }},
                    IllegalCase{"CopyOntoPage2",
                                [](Machine& m) {
                                  m.display.SetGraphicsMode();
                                  m.display.CopyPage(1, 2);
                                }},
                    IllegalCase{"SecondPageInTextMode",
                                [](Machine& m) {
                                  m.display.Write("Help");
                                  // Page 1 is accepted as an argument in graphics mode, so it is
                                  // the mode that makes this call illegal.
                                  m.display.SelectPages(1, 0);
                                }},
                    IllegalCase{"LogicalWindowWithEqualXCorners",
                                [](Machine& m) {
                                  m.display.SetGraphicsMode();
                                  // The mapping divides by the distance between the corners, which
                                  // is zero here on the x axis alone.
                                  m.display.SetLogicalWindow({5, 0}, {5, 9});
                                }},
                    IllegalCase{"LogicalWindowWithEqualYCorners",
                                [](Machine& m) {
                                  m.display.SetGraphicsMode();
                                  m.display.SetLogicalWindow({-160, 7}, {160, 7});
                                }},
                    IllegalCase{"LogicalWindowOfOnePoint",
                                [](Machine& m) {
                                  m.display.SetLogicalWindow({0, 0}, {0, 0});
                                }},
                    IllegalCase{"KeyTrapNumberOutOfRange", [](Machine& m) { m.ArmKeyTrap(2, [] {}); }},
                    IllegalCase{"EnablingAnUnknownKeyTrap", [](Machine& m) { m.EnableKeyTrap(0); }}),
    [](const testing::TestParamInfo<IllegalCase>& row) { return std::string(row.param.name); });

TEST(IllegalFunctionCall, IsNotRaisedByAnImageThatJustFits) {
  Display display;
  ViewerScreen(display);
  const ImageBuffer logo = LogoImage(display);
  EXPECT_NO_THROW(display.Place({-159, 93}, logo, PlaceAction::Xor));  // rows 323 to 333
  ImageBuffer exact(700);                                              // 2,804 bytes
  // The logical window stays in force and now spans 639 steps, which the next corner is computed
  // for. Over the old viewport the same units would be 199 * 618 / 639 = 192.5 steps and the image
  // would not be 200 wide.
  display.SetViewport(0, 0, 639, 349);
  EXPECT_NO_THROW(display.Capture({-160, -100}, {-160 + 199 * 320.0f / 639, -100 + 27 * 200.0f / 349}, exact));
  EXPECT_EQ(exact.Width(), 200);
  EXPECT_EQ(exact.Height(), 28);
}

}  // namespace
