// How many statement boundaries each routine of the program passes, so that
// no step loses (or doubles) the test that lets F1 act.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/banner.h"
#include "app/help_screen.h"
#include "app/view_controls.h"
#include "machine/mouse.h"
#include "tests/support/fake_backend.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::ProgramRun;

// A whole run's boundary count after each page copy (index 0: the first
// copy) and at its end.
struct BoundaryTrace {
  std::vector<std::uint64_t> atCopy;
  std::uint64_t atEnd = 0;

  std::uint64_t Between(std::size_t fromCopy, std::size_t toCopy) const {
    return atCopy.at(toCopy - 1) - atCopy.at(fromCopy - 1);
  }
};

BoundaryTrace TraceRun(const std::string& script, const std::string& tail, std::uint64_t frameLimit = 0,
                       bool mousePresent = true) {
  ProgramRun run(script, tail, mousePresent);
  BoundaryTrace trace;
  const platform::KeyTrap& trap = run.Machine().keyTrap;
  run.onPageCopy = [&](std::uint64_t) { trace.atCopy.push_back(trap.BoundariesPassed()); };
  if (frameLimit == 0) {
    EXPECT_EQ(run.Run(), 0);
  } else {
    EXPECT_EQ(run.Run(frameLimit), std::nullopt);
  }
  trace.atEnd = trap.BoundariesPassed();
  return trace;
}

TEST(StatementBoundaries, OfTheHelpScreenAndTheBanner) {
  testing_support::FakeMachine fake;
  const platform::KeyTrap& trap = fake.machine.keyTrap;
  fake.backend.TypeWhileWaiting(testing_support::CharacterStroke('a'));

  app::ShowHelp(fake.machine);
  // The clear, the nineteen lines, the key wait and its one pass.
  EXPECT_EQ(trap.BoundariesPassed(), 22u);

  const std::uint64_t afterHelp = trap.BoundariesPassed();
  app::ShowBanner(fake.machine);
  EXPECT_EQ(trap.BoundariesPassed() - afterHelp, 4u);
}

TEST(StatementBoundaries, OfStartUpTheIntroTheCreditsAndTheQuitPath) {
  // The viewer's first page copy comes 13 boundaries into its first pass.
  const BoundaryTrace skipped = TraceRun("0 key a\n", ":", 1);
  EXPECT_EQ(skipped.atCopy.at(0), 14048u) << "help, banner, start-up and the head of the first pass";

  // Everything up to that copy is the same with the intro, but for the intro.
  const BoundaryTrace withIntro = TraceRun("0 key a\n", "", 220);
  EXPECT_EQ(withIntro.atCopy.at(219) - skipped.atCopy.at(0), 151157u) << "the intro";

  // From the page copy that delivers F1 to the end: the boundary that acts on
  // it, then the quit path, with or without the credits.
  const BoundaryTrace noCredits = TraceRun("0 key a\n3 key f1\n", ":");
  const std::uint64_t quitPath = noCredits.atEnd - noCredits.atCopy.at(2);
  EXPECT_EQ(quitPath, 9u) << "the quit path without the credits";
  const BoundaryTrace credits = TraceRun("0 key a\n222 key f1\n", "");
  EXPECT_EQ(credits.atEnd - credits.atCopy.at(221) - quitPath, 319650u) << "the credits";

  // Without a mouse driver start-up ends at the mouse check, in text mode.
  EXPECT_EQ(TraceRun("0 key a\n", "", 0, /*mousePresent=*/false).atEnd, 35u) << "start-up without a mouse";
}

TEST(StatementBoundaries, OfTheCreditsWithoutEitherImage) {
  // F1 typed at a boundary well into the title's drawing, before either
  // image is captured: the credits leave both images out.
  ProgramRun run("0 key a\n");
  platform::Machine& machine = run.Machine();
  const platform::KeyTrap& trap = machine.keyTrap;
  int drawingBoundaries = 0;
  std::uint64_t atF1 = 0;
  run.onPump = [&](platform::Machine& pumped) {
    if (atF1 != 0) return;
    if (pumped.display.Mode() == platform::ScreenMode::Graphics && pumped.display.DrawingPage() == 1 &&
        ++drawingBoundaries == 2000) {
      atF1 = trap.BoundariesPassed();
      pumped.KeyDown(testing_support::F1Stroke());
      return;
    }
    pumped.keyTrap.RequestPump();
  };
  machine.keyTrap.RequestPump();
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(trap.BoundariesPassed() - atF1, 319304u) << "the boundary that acts on F1, the credits and the quit path";
}

// One pass of the viewer, from one page copy to the next, with no mouse
// button held: the object is the one the pass draws.
struct FramePassCase {
  const char* name;
  const char* script;
  std::size_t fromCopy;
  std::uint64_t boundaries;
};

class FramePassBoundaries : public ::testing::TestWithParam<FramePassCase> {};

TEST_P(FramePassBoundaries, PinnedForEachObject) {
  const FramePassCase& c = GetParam();
  const BoundaryTrace trace = TraceRun(c.script, ":", c.fromCopy + 1);
  EXPECT_EQ(trace.Between(c.fromCopy, c.fromCopy + 1), c.boundaries);
}

// Keys typed with the help screen's key wait in the buffer; each pass takes
// one and the next pass draws what it chose.
INSTANTIATE_TEST_SUITE_P(StatementBoundaries, FramePassBoundaries,
                         ::testing::Values(FramePassCase{"NoObject", "0 key a\n0 key -\n", 2, 30},
                                           FramePassCase{"Sphere", "0 key a\n0 key +\n", 2, 2278},
                                           FramePassCase{"Flat", "0 key a\n0 key +\n0 key +\n", 3, 490},
                                           FramePassCase{"Carpet", "0 key a\n", 2, 1817},
                                           // Panned far to the right: 99 cells fall outside
                                           // the range test and draw no line.
                                           FramePassCase{"CarpetPartlyOutOfView", "0 key a\n2 mouse 4000 0 0\n", 4,
                                                         1718}),
                         [](const ::testing::TestParamInfo<FramePassCase>& row) { return row.param.name; });

// The view change of each button state, the end of every frame pass.
TEST(StatementBoundaries, OfEachMouseMode) {
  struct Mode {
    std::int16_t buttonCode;
    std::uint64_t boundaries;
  };
  for (const Mode mode : {Mode{0, 3}, Mode{1, 3}, Mode{2, 3}, Mode{3, 2}, Mode{4, 2}, Mode{5, 1}}) {
    testing_support::FakeMachine fake;
    scene::ViewParameters view;
    platform::MouseState mouse;
    mouse.buttonCode = mode.buttonCode;
    (void)app::ApplyMouseControls(fake.machine, view, mouse);
    EXPECT_EQ(fake.machine.keyTrap.BoundariesPassed(), mode.boundaries) << "button code " << mode.buttonCode;
  }
}

}  // namespace
