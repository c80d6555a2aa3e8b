/*
 * Runs the whole program on scripted keys and mouse motion and checks its screens, its state at
 * each page copy and the way it ends. The number that opens a script line is the count of page
 * copies after which its input is delivered, and Frames() keeps one snapshot per copy, so copy n
 * is found at index n - 1. Most scripts begin with a key at 0, which the help screen's wait uses
 * up, and most tails hold a colon, which skips the intro. Run(n) stops after n copies and gives no
 * status, whereas a run that the program ends itself gives its exit status.
 */
#include <gtest/gtest.h>

#include "app/texts.h"
#include "machine/pc_keys.h"
#include "scene/carpet.h"
#include "tests/support/fake_backend.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_text.h"

namespace {

using testing_support::ProgramRun;
using testing_support::ReadPageRow;
using testing_support::ReadTextRow;

TEST(HelpScreen, ShowsItsNineteenLinesAndWaitsForAKey) {
  ProgramRun run("");
  EXPECT_EQ(run.Run(), std::nullopt);
  EXPECT_EQ(run.Cause(), platform::StopCause::ScriptExhausted);
  for (int row = 1; row <= 19; ++row) {
    std::string line(app::kHelpText[static_cast<std::size_t>(row - 1)]);
    // For a line of blanks only, the search gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased, as the comparison with a trimmed row needs.
    line.erase(line.find_last_not_of(' ') + 1);
    EXPECT_EQ(ReadTextRow(run.Machine().display, row), line);
  }
  EXPECT_EQ(run.Machine().display.Text()[0].foreground, 7);
  EXPECT_EQ(run.Machine().display.Text()[0].background, 0);
}

// The help screen's wait swallows this F1. Had it counted as the quit key, the run would have
// returned a status instead of reaching three page copies.
TEST(HelpScreen, TakesFOneAsAnOrdinaryKeyAndStartUpGoesOn) {
  ProgramRun run("0 key f1\n", ":");
  EXPECT_EQ(run.Run(3), std::nullopt);
  EXPECT_EQ(run.Frames().size(), 3u);
}

TEST(MouseCheck, WithoutADriverEndsInTextModeWithItsMessage) {
  ProgramRun run("0 key a\n", "", /*mousePresent=*/false);
  EXPECT_EQ(run.Run(), 0);
  const platform::Display& display = run.Machine().display;
  EXPECT_EQ(display.Mode(), platform::ScreenMode::Text);
  EXPECT_EQ(ReadTextRow(display, 1),
            std::string(app::kBannerText).substr(0, app::kBannerText.find_last_not_of(' ') + 1));
  EXPECT_EQ(ReadTextRow(display, 2), "Inititializing Mouse...");
  EXPECT_EQ(ReadTextRow(display, 3), "Mouse NOT found (Check Mouse driver)");
  EXPECT_EQ(ReadTextRow(display, 4), "");
  // The banner fills row 1 in white on green; what follows is grey on black.
  for (int column = 0; column < 80; ++column) {
    EXPECT_EQ(display.Text()[static_cast<std::size_t>(column)].foreground, 15);
    EXPECT_EQ(display.Text()[static_cast<std::size_t>(column)].background, 2);
  }
  // Cells are stored row by row, 80 to a row, so index 80 is the first cell of row 2.
  EXPECT_EQ(display.Text()[80].foreground, 7);
  EXPECT_EQ(display.Text()[80].background, 0);
  EXPECT_EQ(run.Frames().size(), 0u);
}

TEST(StartUp, LeavesTheInitialViewForTheFirstPass) {
  ProgramRun run("0 key a\n", ":");
  run.Run(1);
  const testing_support::FrameState& first = run.Frames().at(0);
  EXPECT_EQ(first.view.focalLength, 400.0f);
  EXPECT_EQ(first.view.viewAngle[1], 2.3f);
  EXPECT_EQ(first.view.viewAngle[3], -3.8999f);
  EXPECT_EQ(first.view.distance, 20.5f);
  EXPECT_EQ(first.view.offsetY, -0.5f);
  EXPECT_EQ(first.program.objectCount, 3.0f);
  EXPECT_EQ(first.program.objectName, "");
  EXPECT_EQ(first.program.titleText, "Kelmorandite v1.0  ");
}

struct SkipCase {
  const char* tail;
  float skipIntro;
};

class CommandTail : public testing::TestWithParam<SkipCase> {};

// One page copy is enough to tell the two paths apart: with a colon it is the viewer's first and
// the title is already set, without one it is the intro's first and the title is still empty.
TEST_P(CommandTail, SkipsTheIntroWhenItHoldsAColonAnywhere) {
  ProgramRun run("0 key a\n", GetParam().tail);
  run.Run(1);
  EXPECT_EQ(run.Program().State().skipIntro, GetParam().skipIntro);
  // The intro makes 219 page copies before the viewer's first.
  EXPECT_EQ(run.Frames().at(0).program.titleText.empty(), GetParam().skipIntro == 0);
}

INSTANTIATE_TEST_SUITE_P(Tails, CommandTail,
                         testing::Values(SkipCase{":", 1}, SkipCase{"c:\\demo.dat", 1}, SkipCase{"one:two", 1},
                                         SkipCase{"", 0}, SkipCase{"  no colon here", 0}));

// Plus steps carpet, sphere, flat and wraps to carpet; minus goes the other way, so the one at 20
// wraps from carpet to flat. The equals key at 25 takes flat to sphere, the same step as minus.
// Each check comes three copies after its key, when the change has surely shown.
TEST(FrameLoop, ShowsTheCarpetFirstAndCyclesWithPlusMinusAndEquals) {
  ProgramRun run(
      "0 key a\n"
      "5 key +\n10 key +\n15 key +\n20 key -\n25 key =\n30 key -\n",
      ":");
  run.Run(40);
  auto nameAt = [&](std::size_t pageCopies) { return run.Frames().at(pageCopies - 1).program.objectName; };
  EXPECT_EQ(nameAt(1), "");
  EXPECT_EQ(nameAt(2), "carpet");
  // A key delivered after copy k is taken in the next pass and shows in the
  // state of the copy after that.
  EXPECT_EQ(nameAt(8), "sphere");
  EXPECT_EQ(nameAt(13), "flat  ");
  EXPECT_EQ(nameAt(18), "carpet");
  EXPECT_EQ(nameAt(23), "flat  ");
  EXPECT_EQ(nameAt(28), "sphere");
  EXPECT_EQ(nameAt(33), "carpet");
}

// Only the first key at 0 is used up by the help screen; the others stay queued for the frame
// loop. It takes one key per pass, so two minuses show as -1 at the second copy and -2 at the
// third.
TEST(FrameLoop, KeysTypedDuringStartUpActInTheFirstPass) {
  ProgramRun plus("0 key a\n0 key +\n", ":");
  plus.Run(3);
  EXPECT_EQ(plus.Frames().at(1).program.objectName, "sphere");

  // Minus before the loop gives -1, which neither wrap test catches.
  ProgramRun minus("0 key a\n0 key -\n0 key -\n", ":");
  minus.Run(4);
  EXPECT_EQ(minus.Frames().at(1).program.objectIndex, -1.0f);
  EXPECT_EQ(minus.Frames().at(2).program.objectIndex, -2.0f);
  EXPECT_EQ(minus.Frames().at(3).program.objectName, "");
}

TEST(FrameLoop, StatusLineNamesModeAndObjectWithTheTitleAtColumn61) {
  ProgramRun run("0 key a\n2 mouse 0 0 1\n", ":");
  std::vector<std::string> rows;
  // The row is read at each copy, since later copies overwrite the page and only the last picture
  // would be left after the run.
  run.onPageCopy = [&](std::uint64_t) { rows.push_back(ReadPageRow(run.Machine().display, 0, 1)); };
  run.Run(4);
  auto statusRow = [](std::string left) {
    // Padding the left part to 60 characters puts the title at column 61 whatever the length of
    // the mode and object names.
    left.resize(60, ' ');
    return left + "Kelmorandite v1.0";
  };
  EXPECT_EQ(rows.at(0), "");
  EXPECT_EQ(rows.at(1), statusRow("  - carpet"));
  EXPECT_EQ(rows.at(2), statusRow(" Panning       - carpet"));
  // The button goes down after copy 2, changes the mode in the pass after that, and is first seen
  // in the text of copy 4; copy 3 still says Panning.
  EXPECT_EQ(rows.at(3), statusRow(" Rotating X,Z  - carpet"));
  // The frame box is the edge of the viewport, in light blue.
  const platform::Display::Page& shown = run.Machine().display.PagePixels(0);
  // A pixel lies at y * 640 + x, so these three are the corners (11, 16) and (629, 334) and a
  // point on the left edge.
  EXPECT_EQ(shown[16 * 640 + 11], 9);
  EXPECT_EQ(shown[334 * 640 + 629], 9);
  EXPECT_EQ(shown[200 * 640 + 11], 9);
  EXPECT_EQ(shown[15 * 640 + 10], 0) << "the start-up border is overwritten by the first copy";
}

struct ModeCase {
  const char* name;
  int buttons;
  int dx, dy;
  const char* modeText;
  float angle1, angle2, angle3, offsetX, distance, offsetY;
};

class MouseModes : public testing::TestWithParam<ModeCase> {};

// The motion arrives after copy 3, so the snapshot of copy 4 holds exactly one pass of its effect.
// All six view values are compared, so a mode that moved one it should leave alone would fail.
TEST_P(MouseModes, ChangeTheViewByTheButtonsHeld) {
  const ModeCase& c = GetParam();
  ProgramRun run(
      "0 key a\n3 mouse " + std::to_string(c.dx) + " " + std::to_string(c.dy) + " " + std::to_string(c.buttons) + "\n",
      ":");
  run.Run(4);
  const testing_support::FrameState& after = run.Frames().at(3);
  EXPECT_EQ(after.program.modeText, c.modeText);
  EXPECT_EQ(after.view.viewAngle[1], c.angle1);
  EXPECT_EQ(after.view.viewAngle[2], c.angle2);
  EXPECT_EQ(after.view.viewAngle[3], c.angle3);
  EXPECT_EQ(after.view.offsetX, c.offsetX);
  EXPECT_EQ(after.view.distance, c.distance);
  EXPECT_EQ(after.view.offsetY, c.offsetY);
}

constexpr float kA1 = 2.3f, kA3 = -3.8999f;
// Rounds to float once, after the sum is made in double. The test compares for exact equality, so
// an expected value summed in float could differ in its last bit.
float S(double value) { return static_cast<float>(value); }

// With the buttons as bits, 1 is left, 2 right and 4 middle. Motion of 100 and 50 turns by 0.1 and
// 0.05 or pans by 0.2 and 0.1. Zooming takes 3 * dy / 500 from the distance: 100 gives 0.6, hence
// 19.9. Left and right together zoom like the middle button, while 5 and 7 change nothing. Motion
// of -99999 is held at -32768, and 3 * 32768 = 98304 gives the last row.
INSTANTIATE_TEST_SUITE_P(
    Table, MouseModes,
    testing::Values(
        ModeCase{"Left", 1, 100, 50, " Rotating X,Z", S(kA1 - 0.1), 0, S(kA3 - 0.05), 0, 20.5f, -0.5f},
        ModeCase{"Middle", 4, 7, 100, " Zooming     ", kA1, 0, kA3, 0, S(20.5 - 0.6), -0.5f},
        ModeCase{"Right", 2, 100, 50, " Rotating Y,Z", S(0.1 + kA1), S(0.05), kA3, 0, 20.5f, -0.5f},
        ModeCase{"None", 0, 100, 50, " Panning     ", kA1, 0, kA3, S(0.2), 20.5f, S(0.1 - 0.5)},
        ModeCase{"LeftAndRight", 3, 7, 100, " Zooming     ", kA1, 0, kA3, 0, S(20.5 - 0.6), -0.5f},
        ModeCase{"LeftAndMiddle", 5, 100, 100, " Unknown     ", kA1, 0, kA3, 0, 20.5f, -0.5f},
        ModeCase{"AllThree", 7, 100, 100, " Unknown     ", kA1, 0, kA3, 0, 20.5f, -0.5f},
        // BUGFIX: a 16-bit 3 * mouseDY would overflow here.
        ModeCase{"FastZoomIn", 4, 0, 32767, " Zooming     ", kA1, 0, kA3, 0, S(20.5 - 98301.0 / 500), -0.5f},
        ModeCase{"FastZoomOut", 4, 0, -32767, " Zooming     ", kA1, 0, kA3, 0, S(20.5 + 98301.0 / 500), -0.5f},
        ModeCase{"MotionSaturatesAtTheRegisterLimit", 4, 0, -99999, " Zooming     ", kA1, 0, kA3, 0,
                 S(20.5 + 98304.0 / 500), -0.5f}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(QuitPath, FOneInTheViewerWithAColonEndsAtOnceInACleanTextScreen) {
  ProgramRun run("0 key a\n10 key f1\n", ":");
  EXPECT_EQ(run.Run(), 0);
  const platform::Display& display = run.Machine().display;
  EXPECT_EQ(run.Frames().size(), 10u);
  EXPECT_EQ(display.Mode(), platform::ScreenMode::Text);
  EXPECT_EQ(display.CursorRow(), 1);
  EXPECT_EQ(display.CursorColumn(), 1);
  EXPECT_EQ(display.Foreground(), 7);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(ReadTextRow(display, row), "");
}

// The frame count shows that the quit comes at once: no copy follows the fifth, whatever modifier
// is held.
TEST(QuitPath, FOneWithAnyModifierQuitsAndNeverReachesTheKeyPoll) {
  for (const char* key : {"shift+f1", "ctrl+f1", "alt+f1", "ctrl+alt+f1"}) {
    ProgramRun run(std::string("0 key a\n5 key ") + key + "\n", ":");
    EXPECT_EQ(run.Run(), 0) << key;
    EXPECT_EQ(run.Frames().size(), 5u) << key;
  }
}

TEST(QuitPath, FOneInTheViewerShowsTheCreditsWithoutAColon) {
  // The intro's 219 copies, ten viewer frames, then the credits' 469.
  ProgramRun run("0 key a\n229 key f1\n");
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.Frames().size(), 219u + 10u + 469u);
  EXPECT_EQ(run.Machine().display.Mode(), platform::ScreenMode::Text);
}

// A driver that reports F1 typed while its reset runs, in text mode.
class FOneDuringReset : public platform::MouseDriver {
 public:
  // The machine takes the driver in its constructor, so the driver must be built first. It holds a
  // reference to the caller's pointer, which is filled in once the machine exists and must be set
  // before the first reset.
  explicit FOneDuringReset(platform::Machine*& machine) : machine_(machine) {}
  void Interrupt33(platform::MouseRegisters& registers) override {
    // In the mouse interrupt, function 0 is the reset, and -1 in ax on return says that a driver
    // is present. Without that answer start-up would end for want of a mouse and the F1 would
    // prove nothing.
    if (registers.ax == 0) {
      machine_->KeyDown(platform::StrokeFor(platform::NamedKey::F1, {}));
      registers.ax = -1;
    }
  }

 private:
  platform::Machine*& machine_;
};

TEST(QuitPath, FOneWhileStartUpIsInTextModeEndsWithoutCredits) {
  platform::Machine* machinePointer = nullptr;
  FOneDuringReset driver(machinePointer);
  testing_support::FakeBackend backend;
  // This key answers the help screen's wait, which comes before the mouse reset.
  backend.TypeWhileWaiting(testing_support::CharacterStroke('a'));
  platform::Machine machine(backend, driver, "");
  machinePointer = &machine;
  app::Program program(machine);
  const platform::RunEnd end = program.Run();
  EXPECT_EQ(end.cause, platform::StopCause::ProgramEnd);
  EXPECT_EQ(end.status, 0);
  // No page copy was made, so the run ended before the intro, the viewer or the credits could show
  // a picture.
  EXPECT_EQ(machine.display.PageCopyCount(), 0u);
  EXPECT_EQ(machine.display.Mode(), platform::ScreenMode::Text);
  EXPECT_EQ(ReadTextRow(machine.display, 1), "");
  EXPECT_EQ(ReadTextRow(machine.display, 2), "");
}

TEST(QuitPath, FOneInsideAGeneratorEndsItThereAndNeverReturns) {
  ProgramRun run("0 key a\n", ":");
  platform::Machine& machine = run.Machine();
  // From copy 2 on the carpet is drawn; type F1 a little way into the third one.
  int checks = 0;
  float phaseAtStart = 0;
  run.onPageCopy = [&](std::uint64_t pageCopies) {
    // The hook is installed once, after the second copy; later copies would otherwise reset the
    // starting phase.
    if (pageCopies != 2) return;
    phaseAtStart = run.Program().View().wavePhase;
    run.onPump = [&](platform::Machine& pumped) {
      if (++checks == 200) pumped.KeyDown(platform::StrokeFor(platform::NamedKey::F1, {}));
      // Each request brings a single pump, so the hook asks for the next one itself to be called
      // at every check. The equality with 200 sends F1 just once.
      pumped.keyTrap.RequestPump();
    };
    machine.keyTrap.RequestPump();
  };
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.Frames().size(), 2u);
  const float phase = run.Program().View().wavePhase;
  EXPECT_GT(phase, phaseAtStart);
  // A full carpet pass advances the phase by 221 steps. Some advance but less than that, with no
  // third copy, places the end inside the drawing.
  EXPECT_LT(phase, static_cast<float>(phaseAtStart + 221 * scene::kWavePhaseStep)) << "the pass was cut short";
}

TEST(Runs, LeaveNothingBehindForTheNextRunInTheSameProcess) {
  const std::string script = "0 key a\n3 mouse 40 -20 1\n6 key +\n9 key f1\n";
  // Both runs are built before either starts, so state shared between them would show up as a
  // difference in the second.
  ProgramRun first(script, ":");
  ProgramRun second(script, ":");
  EXPECT_EQ(first.Run(), 0);
  EXPECT_EQ(second.Run(), 0);
  // The loop indexes both lists by the length of the first, so unequal lengths must stop the test
  // here.
  ASSERT_EQ(first.Frames().size(), second.Frames().size());
  for (std::size_t i = 0; i < first.Frames().size(); ++i) {
    EXPECT_EQ(first.Frames()[i].view.viewAngle, second.Frames()[i].view.viewAngle);
    EXPECT_EQ(first.Frames()[i].view.wavePhase, second.Frames()[i].view.wavePhase);
  }
}

}  // namespace
