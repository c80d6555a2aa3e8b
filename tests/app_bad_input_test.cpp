// Bad input, with nothing lost: every case drives a whole run in-process and
// ends with F1 and the program's normal exit (status 0, the cleared 80-column
// text screen in colour 7). The sanitizer build runs the same cases.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "host/headless/script.h"
#include "tests/support/program_run.h"

namespace {

using platform::Display;
using testing_support::ProgramRun;

// The intro makes 219 page copies; the viewer's first is the 220th.
constexpr std::uint64_t kIntroFrames = 219;

bool HasColon(const std::string& tail) { return tail.find(':') != std::string::npos; }

// A run that stopped without an exit status, as when its script runs out, arrives as an empty
// optional and fails the first check. That ASSERT returns only from this helper, not from the
// calling test.
void ExpectNormalEnd(ProgramRun& run, std::optional<int> status) {
  ASSERT_EQ(status, std::optional<int>(0)) << run.ExitMessage();
  EXPECT_EQ(run.ExitMessage(), "");
  const Display& display = run.Machine().display;
  EXPECT_EQ(display.Mode(), platform::ScreenMode::Text);
  EXPECT_EQ(display.Foreground(), 7);
  EXPECT_EQ(display.CursorRow(), 1);
  EXPECT_EQ(display.CursorColumn(), 1);
  int written = 0;
  for (const platform::TextCell& cell : display.Text()) written += cell.character != ' ';
  EXPECT_EQ(written, 0) << "the text screen is cleared at the end";
}

// Outside the viewport (11, 16)-(629, 334) the shown page holds only the
// status line (text rows 0 to 13): nothing the objects draw may land there.
bool OutsideViewportIsBlank(const Display& display) {
  const Display::Page& page = display.PagePixels(display.DisplayedPage());
  for (int y = 14; y < Display::kHeight; ++y) {
    for (int x = 0; x < Display::kWidth; ++x) {
      // The four edges count as inside: pixel (11, 16) may be lit, (10, 16) must be 0.
      const bool inside = x >= 11 && x <= 629 && y >= 16 && y <= 334;
      if (!inside && page[static_cast<std::size_t>(y * Display::kWidth + x)] != 0) return false;
    }
  }
  return true;
}

bool ViewIsFinite(const scene::ViewParameters& view) {
  // isfinite turns down NaN as well as both infinities. Element 0 of viewAngle is not looked at.
  return std::isfinite(view.viewAngle[1]) && std::isfinite(view.viewAngle[2]) && std::isfinite(view.viewAngle[3]) &&
         std::isfinite(view.offsetX) && std::isfinite(view.distance) && std::isfinite(view.offsetY) &&
         std::isfinite(view.wavePhase);
}

// ---------------------------------------------------------------- command line

std::string PrintableTail(int length) {
  std::string tail;
  // The codes stay within 32 to 126, printable ASCII. As 37 and 95 share no factor, 95 characters
  // in a row are all different, so a tail of 95 or more holds a colon; a shorter one may not.
  // Length 26 starts with it: 32 + 26 = 58.
  for (int i = 0; i < length; ++i) tail.push_back(static_cast<char>(32 + (i * 37 + length) % 95));
  return tail;
}

class CommandTailOfEveryLength : public testing::TestWithParam<int> {};

// The numbers in a script are page copies; the space at 0 answers the key the program waits for
// before its first frame.
TEST_P(CommandTailOfEveryLength, IsReadForItsColonAndTheRunEndsNormally) {
  const std::string tail = PrintableTail(GetParam());
  // F1 in the intro or the viewer; a key ends the credits early.
  ProgramRun run("0 key space\n3 key f1\n6 key space\n", tail);
  const auto status = run.Run();
  EXPECT_EQ(run.Program().State().skipIntro, HasColon(tail) ? 1.0f : 0.0f) << '"' << tail << '"';
  ExpectNormalEnd(run, status);
}

INSTANTIATE_TEST_SUITE_P(Lengths0To127, CommandTailOfEveryLength, testing::Range(0, 128));

class HugeCommandTail : public testing::TestWithParam<bool> {};

TEST_P(HugeCommandTail, OfArbitraryBytesIsReadForItsColonAndTheRunEndsNormally) {
  // The fixed seed gives the same 102,400 bytes in each run, of which about one in 256 is a colon.
  std::mt19937 random(100);
  std::string tail(100 * 1024, '\0');
  for (char& c : tail) {
    c = static_cast<char>(random() & 0xFF);
    // Swapping only the colons keeps both variants alike in length and in the remaining bytes, so
    // a different flag can come only from the colon.
    if (!GetParam() && c == ':') c = ';';
  }
  ProgramRun run("0 key space\n3 key f1\n6 key space\n", tail);
  const auto status = run.Run();
  EXPECT_EQ(run.Program().State().skipIntro, GetParam() ? 1.0f : 0.0f);
  ExpectNormalEnd(run, status);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutColon, HugeCommandTail, testing::Bool());

// ---------------------------------------------------------------- keys

TEST(TenThousandKeys, TypedInOneFrameFillTheBufferOnceAndNothingElseIsTaken) {
  // The colon in the tail skips the intro, so the keys reach the viewer itself. F1 waits until
  // copy 40 because 15 passes are needed to empty the buffer, and a key typed while it is full is
  // lost.
  std::string script = "0 key space\n";
  for (int key = 0; key < 10000; ++key) script += "2 key +\n";
  script += "40 key f1\n";
  ProgramRun run(script, ":");
  const auto status = run.Run();
  // The buffer holds 15 keys; each "+" steps the object once, one per pass.
  int changes = 0;
  // Each frame is compared with the one before, so a step that wraps round to an earlier object
  // counts too. Two steps in one pass would count once and bring the total below 15.
  for (std::size_t i = 2; i < run.Frames().size(); ++i) {
    changes += run.Frames()[i].program.objectIndex != run.Frames()[i - 1].program.objectIndex;
  }
  EXPECT_EQ(changes, 15);
  EXPECT_EQ(run.Machine().keyboard.Count(), 0u);
  ExpectNormalEnd(run, status);
}

TEST(TenThousandKeys, OfEveryKindTypedDuringTheIntroEndItAndTheViewerGoesOn) {
  const char* kKeys[] = {"+", "-", "=", "a", "Z", "shift+f2", "ctrl+c", "alt+x", "up", "enter", "esc", "backspace"};
  std::string script = "0 key space\n";
  // The twelve kinds all fit among the first 15 keys, which then repeat "+", "-" and "=".
  for (int key = 0; key < 10000; ++key) script += std::string("5 key ") + kKeys[key % 12] + "\n";
  script += "60 key f1\n62 key space\n";
  ProgramRun run(script, "");
  const auto status = run.Run();
  // More than 60 frames show that none of the earlier keys, esc and ctrl+c among them, ended the
  // program before F1.
  EXPECT_GT(run.Frames().size(), 60u);
  ExpectNormalEnd(run, status);
}

// ---------------------------------------------------------------- mouse

class LargestMotionEveryFrame : public testing::TestWithParam<int> {};

TEST_P(LargestMotionEveryFrame, ForTenThousandFramesKeepsTheViewFiniteAndTheScreenInBounds) {
  const int buttons = GetParam();
  constexpr int kFrames = 10000;
  // Even button codes get the largest positive 16-bit motion and odd ones the most negative, so
  // the view is pushed one way the whole time.
  const std::string motion = buttons % 2 == 0 ? " mouse 32767 32767 " : " mouse -32768 -32768 ";
  std::string script = "0 key space\n";
  for (int frame = 1; frame <= kFrames; ++frame)
    script += std::to_string(frame) + motion + std::to_string(buttons) + "\n";
  script += std::to_string(kFrames + 1) + " key f1\n";
  ProgramRun run(script, ":");
  bool outsideBlank = true;
  run.onPageCopy = [&](std::uint64_t pageCopies) {
    // One copy in 97 is looked at, about 103 in the run, as a look goes through nearly all of the
    // 640 x 350 pixels. Once a look fails, the flag stays false.
    if (pageCopies % 97 == 0) outsideBlank = outsideBlank && OutsideViewportIsBlank(run.Machine().display);
  };
  const auto status = run.Run();
  // Has to hold before back() is used below, and shows that the run lasted through the motions.
  ASSERT_GE(run.Frames().size(), static_cast<std::size_t>(kFrames));
  for (const auto& frame : run.Frames()) ASSERT_TRUE(ViewIsFinite(frame.view)) << "at page copy " << frame.pageCopies;
  EXPECT_TRUE(outsideBlank);
  // Indexed by button code; codes 3 and 4 both zoom. The texts are padded to 13 characters, and
  // the comparison includes the blanks.
  const char* kModes[] = {" Panning     ", " Rotating X,Z", " Rotating Y,Z", " Zooming     ",
                          " Zooming     ", " Unknown     ", " Unknown     ", " Unknown     "};
  EXPECT_EQ(run.Frames().back().program.modeText, kModes[buttons]);
  ExpectNormalEnd(run, status);
}

INSTANTIATE_TEST_SUITE_P(EveryButtonCode, LargestMotionEveryFrame, testing::Range(0, 8));

// ---------------------------------------------------------------- depth and angles

struct ObjectCase {
  const char* name;
  const char* keys;  // typed into the viewer to reach the object
};

// googletest finds this by argument-dependent lookup and shows the name in a failure instead of
// the bytes of the struct.
void PrintTo(const ObjectCase& c, std::ostream* out) { *out << c.name; }

const ObjectCase kObjects[] = {{"carpet", ""}, {"sphere", "2 key +\n"}, {"flat", "2 key +\n3 key +\n"}};

class ZoomThroughDepthZero : public testing::TestWithParam<ObjectCase> {};

TEST_P(ZoomThroughDepthZero, AndFarBehindTheEyeKeepsDrawingInsideTheViewport) {
  // Towards the user lowers the distance by 0.6 a read: 20.5 down through 0
  // to -39.5, then by 196.6 a read, far behind the eye.
  std::string script = std::string("0 key space\n") + GetParam().keys;
  for (int frame = 5; frame < 105; ++frame) script += std::to_string(frame) + " mouse 0 100 4\n";
  for (int frame = 105; frame < 155; ++frame) script += std::to_string(frame) + " mouse 0 32767 3\n";
  script += "160 key f1\n";
  ProgramRun run(script, ":");
  bool outsideBlank = true;
  float nearest = 1e9f;
  run.onPageCopy = [&](std::uint64_t) {
    outsideBlank = outsideBlank && OutsideViewportIsBlank(run.Machine().display);
    // Steps of 0.6 down from 20.5 pass 0.1 and then -0.5, so the smallest distance seen lies well
    // under one step.
    nearest = std::min(nearest, std::fabs(run.Program().View().distance));
  };
  const auto status = run.Run();
  EXPECT_TRUE(outsideBlank);
  EXPECT_LT(nearest, 0.6f) << "the zoom passed depth zero";
  // 50 reads of 196.6 take the distance from -39.5 to about -9870; the bound leaves room for four
  // reads fewer.
  EXPECT_LT(run.Frames().back().view.distance, -9000.0f);
  ExpectNormalEnd(run, status);
}

INSTANTIATE_TEST_SUITE_P(EveryObject, ZoomThroughDepthZero, testing::ValuesIn(kObjects),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct ExactDepthCase {
  const char* name;
  const char* keys;
  float distance;  // with all angles 0, a row of points lands at depth exactly 0
};

void PrintTo(const ExactDepthCase& c, std::ostream* out) { *out << c.name; }

class ExactDepthZero : public testing::TestWithParam<ExactDepthCase> {};

// With the angles at 0 the depth of a point is its y plus the distance: -3.1415925 + 3.1415925 = 0
// for the carpet's first row, 1 - 1 = 0 for the sphere's first point.
TEST_P(ExactDepthZero, GivesInfinitiesTheDisplayLeavesUndrawnAndTheRunGoesOn) {
  ProgramRun run(std::string("0 key space\n") + GetParam().keys + "20 key f1\n", ":");
  bool outsideBlank = true;
  run.onPageCopy = [&](std::uint64_t pageCopies) {
    // By the fifth copy the keys of copies 2 and 3 have chosen the object. The script has no mouse
    // motion, so the distance set here stays to the end and can be compared exactly below.
    if (pageCopies == 5) {
      scene::ViewParameters& view = run.Program().ViewForTesting();
      view.viewAngle = {0, 0, 0, 0};
      view.distance = GetParam().distance;
    }
    outsideBlank = outsideBlank && OutsideViewportIsBlank(run.Machine().display);
  };
  const auto status = run.Run();
  EXPECT_TRUE(outsideBlank);
  EXPECT_EQ(run.Frames().back().view.distance, GetParam().distance);
  EXPECT_GE(run.Frames().size(), 20u);
  ExpectNormalEnd(run, status);
}

// The carpet's and the flat's first row lies at y = -3.1415925; the sphere's
// first point at y = 1.
INSTANTIATE_TEST_SUITE_P(EveryObject, ExactDepthZero,
                         testing::Values(ExactDepthCase{"carpet", "", 3.1415925f},
                                         ExactDepthCase{"sphere", "2 key +\n", -1.0f},
                                         ExactDepthCase{"flat", "2 key +\n3 key +\n", 3.1415925f}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct AngleCase {
  const char* name;
  float angle;
  const char* keys;
};

void PrintTo(const AngleCase& c, std::ostream* out) { *out << c.name; }

class HugeViewAngles : public testing::TestWithParam<AngleCase> {};

// The angles go in at copy 3, before the mouse turns them at copy 4 with button code 1. Near 1e30
// neighbouring singles are about 7.6e22 apart, so a small turn is lost there.
TEST_P(HugeViewAngles, AreTurnedThroughAndTheRunGoesOn) {
  ProgramRun run(std::string("0 key space\n") + GetParam().keys + "4 mouse 30 -20 1\n12 mouse 5 5 0\n20 key f1\n", ":");
  bool outsideBlank = true;
  run.onPageCopy = [&](std::uint64_t pageCopies) {
    if (pageCopies == 3) {
      scene::ViewParameters& view = run.Program().ViewForTesting();
      // The third angle gets the opposite sign, so the infinity cases put both infinities into the
      // view. No finite result is asked for here.
      view.viewAngle = {0, GetParam().angle, GetParam().angle, -GetParam().angle};
    }
    outsideBlank = outsideBlank && OutsideViewportIsBlank(run.Machine().display);
  };
  const auto status = run.Run();
  EXPECT_TRUE(outsideBlank);
  EXPECT_GE(run.Frames().size(), 20u);
  ExpectNormalEnd(run, status);
}

constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Angles, HugeViewAngles,
    testing::Values(AngleCase{"OneE30Carpet", 1e30f, ""}, AngleCase{"OneE30Sphere", 1e30f, "2 key +\n"},
                    AngleCase{"OneE30Flat", 1e30f, "2 key +\n3 key +\n"}, AngleCase{"MinusOneE30Carpet", -1e30f, ""},
                    AngleCase{"LargestSingleCarpet", std::numeric_limits<float>::max(), ""},
                    AngleCase{"InfinityCarpet", kInf, ""}, AngleCase{"InfinitySphere", kInf, "2 key +\n"},
                    AngleCase{"NotANumberCarpet", std::numeric_limits<float>::quiet_NaN(), ""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// ---------------------------------------------------------------- F1 anywhere

struct FOneCase {
  std::uint64_t frame;
  // True runs with ":" as the command tail, which skips the intro.
  bool colon;
};

void PrintTo(const FOneCase& c, std::ostream* out) {
  *out << "F1 after page copy " << c.frame << (c.colon ? " with :" : "");
}

class FOneAtEveryEarlyFrame : public testing::TestWithParam<FOneCase> {};

TEST_P(FOneAtEveryEarlyFrame, EndsTheRunNormally) {
  const FOneCase c = GetParam();
  // A key two frames later ends the credits early.
  ProgramRun run("0 key space\n" + std::to_string(c.frame) + " key f1\n" + std::to_string(c.frame + 2) + " key space\n",
                 c.colon ? ":" : "");
  const auto status = run.Run();
  // The run ends right after F1: at most the credits' few frames follow.
  EXPECT_LE(run.Frames().size(), c.frame + 3);
  // With the bound above, F1 after copy 10 must leave 10 to 13 frames, so a run that ended before
  // its F1 fails as well.
  EXPECT_GE(run.Frames().size(), c.frame);
  ExpectNormalEnd(run, status);
}

std::vector<FOneCase> FOneCases() {
  // 219 + 30 cases with the intro and 30 without it make 279 runs.
  std::vector<FOneCase> cases;
  // Every frame of the intro and the first 30 of the viewer after it.
  for (std::uint64_t frame = 1; frame <= kIntroFrames + 30; ++frame) cases.push_back({frame, false});
  // With the intro skipped: the first 30 viewer frames.
  for (std::uint64_t frame = 1; frame <= 30; ++frame) cases.push_back({frame, true});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(IntroAndFirstViewerFrames, FOneAtEveryEarlyFrame, testing::ValuesIn(FOneCases()),
                         [](const auto& caseInfo) {
                           // Frames 1 to 30 occur in both lists, and googletest wants each name
                           // once; the prefix keeps ColonFrame5 and IntroFrame5 apart.
                           return std::string(caseInfo.param.colon ? "Colon" : "Intro") + "Frame" +
                                  std::to_string(caseInfo.param.frame);
                         });

// ---------------------------------------------------------------- the script

TEST(ScriptThatEnds, WhileTheProgramWaitsForAKeyStopsTheRunInsteadOfHanging) {
  // With no key to come, the wait at the start cannot end, so Run gives no status and the cause
  // tells why. That wait comes before the first page copy, hence no frames, and the screen is
  // still in text mode.
  ProgramRun run("");
  EXPECT_EQ(run.Run(), std::nullopt);
  EXPECT_EQ(run.Cause(), platform::StopCause::ScriptExhausted);
  EXPECT_EQ(run.Frames().size(), 0u);
  EXPECT_EQ(run.Machine().display.Mode(), platform::ScreenMode::Text);
}

}  // namespace
