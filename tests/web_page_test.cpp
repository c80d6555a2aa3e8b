// The page's own logic, checked without a browser: browser keys as PC key
// strokes, the pace of the pictures on displays of every refresh rate, and
// the words a screen reader is given.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/web/page_keys.h"
#include "host/web/page_pacer.h"
#include "host/web/screen_text.h"
#include "machine/display.h"
#include "machine/keyboard.h"

namespace {

using platform::web::BrowserKeyDown;
using platform::web::PageCommand;
using platform::web::PageKeyAction;
using platform::web::PagePacer;
using platform::web::TranslateKeyDown;

std::string Text(const PageKeyAction& action) {
  return action.stroke ? platform::KeyText(action.stroke->key) : std::string("(none)");
}

struct KeyCase {
  const char* name;
  BrowserKeyDown event;
  std::string text;  // what the program reads
  int makeCode;      // -1: no stroke
  bool taken;
};

class PageKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(PageKeyTest, GivesTheStrokeThePcKeyboardSent) {
  const KeyCase& c = GetParam();
  const PageKeyAction action = TranslateKeyDown(c.event);
  EXPECT_EQ(Text(action), c.text);
  if (c.makeCode >= 0) {
    ASSERT_TRUE(action.stroke);
    EXPECT_EQ(action.stroke->makeCode, c.makeCode);
  } else {
    EXPECT_FALSE(action.stroke);
  }
  EXPECT_EQ(action.taken, c.taken);
  EXPECT_EQ(action.command, PageCommand::None);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PageKeyTest,
    testing::Values(
        // The character the layout typed: "+" with Shift on a US layout, a key of
        // its own on a German one; both arrive as "+".
        KeyCase{"PlusWithShift", {"+", true}, "+", 0x0D, true}, KeyCase{"PlusAlone", {"+"}, "+", 0x0D, true},
        KeyCase{"Minus", {"-"}, "-", 0x0C, true}, KeyCase{"Equals", {"="}, "=", 0x0D, true},
        KeyCase{"CapitalLetter", {"A", true}, "A", 0x1E, true}, KeyCase{"Space", {" "}, " ", 0x39, true},
        // The trap looks at the make code, 3Bh, whatever the modifiers made of it.
        KeyCase{"F1", {"F1"}, std::string{'\0', '\x3B'}, 0x3B, true},
        KeyCase{"ShiftF1", {"F1", true}, std::string{'\0', '\x54'}, 0x3B, true},
        KeyCase{"CtrlF1", {"F1", false, true}, std::string{'\0', '\x5E'}, 0x3B, true},
        KeyCase{"AltF1", {"F1", false, false, true}, std::string{'\0', '\x68'}, 0x3B, true},
        KeyCase{"ArrowUp", {"ArrowUp"}, std::string{'\0', '\x48'}, 0x48, true},
        KeyCase{"Enter", {"Enter"}, "\r", 0x1C, true}, KeyCase{"Escape", {"Escape"}, "\x1B", 0x01, true},
        KeyCase{"Backspace", {"Backspace"}, "\b", 0x0E, true},
        // Tab and the other function keys are the program's only while it has
        // the mouse; without it Tab moves between the page's buttons.
        KeyCase{"TabWithTheMouse", {"Tab", false, false, false, false, false, true}, "\t", 0x0F, true},
        KeyCase{"TabWithoutTheMouse", {"Tab"}, "(none)", -1, false},
        KeyCase{"ShiftTabWithoutTheMouse", {"Tab", true}, "(none)", -1, false},
        KeyCase{
            "F2WithTheMouse", {"F2", false, false, false, false, false, true}, std::string{'\0', '\x3C'}, 0x3C, true},
        // A focused button is pressed and left by the browser's keys.
        KeyCase{"SpaceOnAButton", {" ", false, false, false, false, false, false, true}, "(none)", -1, false},
        KeyCase{"EnterOnAButton", {"Enter", false, false, false, false, false, false, true}, "(none)", -1, false},
        KeyCase{"PlusOnAButton", {"+", true, false, false, false, false, false, true}, "+", 0x0D, true},
        KeyCase{"F2WithoutTheMouse", {"F2"}, "(none)", -1, false},
        KeyCase{"F6WithoutTheMouse", {"F6"}, "(none)", -1, false},
        // Reload, fullscreen and the developer tools are the browser's always.
        KeyCase{"F5WithTheMouse", {"F5", false, false, false, false, false, true}, "(none)", -1, false},
        KeyCase{"CtrlF5", {"F5", false, true}, "(none)", -1, false},
        KeyCase{"F11WithTheMouse", {"F11", false, false, false, false, false, true}, "(none)", -1, false},
        KeyCase{"F12", {"F12"}, "(none)", -1, false},
        // Back and forward, and the browser's zoom on any layout.
        KeyCase{"AltLeft", {"ArrowLeft", false, false, true}, "(none)", -1, false},
        KeyCase{"AltRightWithTheMouse", {"ArrowRight", false, false, true, false, false, true}, "(none)", -1, false},
        KeyCase{"CtrlEquals", {"=", false, true}, "(none)", -1, false},
        KeyCase{"CtrlPlus", {"+", true, true}, "(none)", -1, false},
        KeyCase{"CtrlMinus", {"-", false, true}, "(none)", -1, false},
        KeyCase{"CtrlZero", {"0", false, true}, "(none)", -1, false},
        // Alt with a letter is 0 and its scan code; Ctrl with a letter its
        // control code; the browser keeps its own action for both (Alt+D, the
        // address bar; Ctrl+C, copy).
        KeyCase{"AltX", {"x", false, false, true}, std::string{'\0', '\x2D'}, 0x2D, false},
        KeyCase{"AltD", {"d", false, false, true}, std::string{'\0', '\x20'}, 0x20, false},
        KeyCase{"CtrlC", {"c", false, true}, "\x03", 0x2E, false},
        // AltGr reports Ctrl and Alt together with the character it typed.
        KeyCase{"AltGrAt", {"@", false, true, true}, "@", 0x03, true},
        // Keys that type nothing, characters the PC's keyboard had not, and
        // the system's own shortcuts stay the browser's.
        KeyCase{"ShiftAlone", {"Shift", true}, "(none)", -1, false}, KeyCase{"DeadKey", {"Dead"}, "(none)", -1, false},
        KeyCase{"Umlaut", {"\xC3\xA4"}, "(none)", -1, false},
        KeyCase{"MetaR", {"r", false, false, false, true}, "(none)", -1, false}),
    [](const testing::TestParamInfo<KeyCase>& row) { return std::string(row.param.name); });

TEST(PageKeys, AltEnterIsThePagesFullscreenOnItsFirstKeyDownOnly) {
  const PageKeyAction first = TranslateKeyDown(BrowserKeyDown{"Enter", false, false, true, false, false});
  EXPECT_EQ(first.command, PageCommand::ToggleFullscreen);
  EXPECT_TRUE(first.taken);
  EXPECT_FALSE(first.stroke);
  const PageKeyAction repeat = TranslateKeyDown(BrowserKeyDown{"Enter", false, false, true, false, true});
  EXPECT_EQ(repeat.command, PageCommand::None);
  EXPECT_TRUE(repeat.taken);
  EXPECT_FALSE(repeat.stroke);
}

// Display frames at `displayHz` for one second of the page's clock, each
// with a picture waiting: how many the page shows.
int PicturesShownInASecond(double displayHz, double jitterMs = 0) {
  PagePacer pacer;
  int shown = 0;
  pacer.PictureReady(0);
  for (int frame = 0; frame * 1000.0 / displayHz < 1000.0; ++frame) {
    const double now = frame * 1000.0 / displayHz + (frame % 2 == 0 ? jitterMs : -jitterMs);
    if (pacer.ShowAt(now)) {
      ++shown;
      pacer.PictureReady(now + 0.1);  // the program's next picture follows at once
    }
  }
  return shown;
}

TEST(PagePacer, ShowsSixtyPicturesASecondWhateverTheDisplaysRefresh) {
  EXPECT_EQ(PicturesShownInASecond(60), 60);
  EXPECT_EQ(PicturesShownInASecond(60, 0.8), 60);  // the display's frames jitter
  EXPECT_EQ(PicturesShownInASecond(120), 60);
  EXPECT_NEAR(PicturesShownInASecond(144), 60, 1);
  EXPECT_NEAR(PicturesShownInASecond(165), 60, 1);
  // A display slower than the EGA shows every picture it can.
  EXPECT_EQ(PicturesShownInASecond(50), 50);
}

TEST(PagePacer, StartsAfreshAfterAPauseRatherThanRacing) {
  PagePacer pacer;
  pacer.PictureReady(0);
  EXPECT_TRUE(pacer.ShowAt(0));
  // The page was hidden for ten seconds: no display frames came.
  pacer.PictureReady(10000);
  EXPECT_TRUE(pacer.ShowAt(10000));
  pacer.PictureReady(10000.1);
  EXPECT_FALSE(pacer.ShowAt(10001));  // not ten seconds' worth of pictures at once
  EXPECT_TRUE(pacer.ShowAt(10016.7));
}

TEST(PagePacer, ARateOfZeroShowsEveryPictureAtOnce) {
  PagePacer pacer(0);
  for (int i = 0; i < 5; ++i) {
    pacer.PictureReady(i * 0.01);
    EXPECT_TRUE(pacer.ShowAt(i * 0.01));
  }
}

}  // namespace

namespace {

using platform::Display;
using platform::LogicalPoint;
using platform::web::ScreenText;

TEST(ScreenText, ReadsTheTextModesRowsWithoutTrailingBlanksOrEmptyRows) {
  Display display;
  display.SetTextMode();
  display.WriteAt(1, 3, "Kelmorandite   ");
  display.WriteAt(4, 1, "Press any key");
  EXPECT_EQ(ScreenText(display), "  Kelmorandite\nPress any key");
}

TEST(ScreenText, ReadsTheGraphicsStatusLineBackFromItsGlyphs) {
  Display display;
  display.SetGraphicsMode();
  display.SetForeground(14);
  display.WriteAt(1, 1, "Turn: 1 & 3  Carpet");
  display.SetForeground(15);
  display.WriteAt(1, 60, "Kelmorandite");
  // What is drawn below the status line is no text.
  display.Line(LogicalPoint{0, 100}, LogicalPoint{639, 120}, 9);
  EXPECT_EQ(ScreenText(display), "Turn: 1 & 3  Carpet" + std::string(40, ' ') + "Kelmorandite");
}

TEST(ScreenText, ReadsAGraphicsStatusLineWithAnythingButGlyphsAsNothing) {
  Display display;
  display.SetGraphicsMode();
  EXPECT_EQ(ScreenText(display), "");
  display.WriteAt(1, 1, "Sphere");
  display.SetPixel(LogicalPoint{100, 5}, 7);  // a star in the top row
  EXPECT_EQ(ScreenText(display), "");
}

}  // namespace
