// A million frames of varied input in one run: the memory stays flat, the
// ripple still travels at its speed at the end, and F1 ends the run
// normally. Long, so labelled soak; the ordinary build runs it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "frontends/common/scripted_run.h"
#include "host/headless/script.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "machine/pc_keys.h"
#include "machine/run_end.h"
#include "scene/carpet.h"
#include "tests/support/memory_figures.h"

namespace {

// A small fixed-seed generator, so that every soak sees the same input.
class Lcg {
 public:
  std::uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  int Between(int low, int high) { return low + static_cast<int>(Next() % static_cast<std::uint32_t>(high - low + 1)); }

 private:
  std::uint32_t state_ = 20261222u;
};

TEST(Soak, AMillionFramesOfVariedInputKeepMemoryFlatAndTheRippleMovingAndEndNormally) {
  constexpr std::uint64_t kFrames = 1'000'000;
  constexpr std::uint64_t kBlock = 100'000;  // each block: a lively start, then a long carpet stretch
  constexpr std::uint64_t kLively = 2'000;
  constexpr std::uint64_t kRippleWatch = 10'000;  // the last frames, all carpet
  constexpr std::uint64_t kSettledFrame = 200'000;
  const double rippleStep = 221.0 * scene::kWavePhaseStep;

  app::ScriptedRun run(platform::ParseScript("0 key space\n"), ":", true);
  platform::Machine& machine = run.Machine();
  platform::CountingMouseDriver& mouse = run.Mouse();

  Lcg random;
  long peakSettled = 0, peakAfterMillion = 0, peakSeen = 0;
  std::uint64_t lastGrowth = 0;  // the frame by which the peak last grew
  std::uint64_t rippleFrames = 0, slowOrFast = 0;
  double worstRatio = 1.0;
  std::uint64_t worstFrame = 0;
  float lastPhase = 0;
  std::string lastName;
  int buttons = 0;

  const auto onPageCopy = [&](std::uint64_t frame) {
    const app::ProgramState& state = run.Program().State();
    const scene::ViewParameters& view = run.Program().View();
    // The ripple's speed over the last frames: one carpet pass apart.
    if (frame > kFrames - kRippleWatch && state.objectName == "carpet" && lastName == "carpet") {
      const double step = std::remainder(static_cast<double>(view.wavePhase) - lastPhase, 2 * std::numbers::pi);
      const double ratio = step / rippleStep;
      if (std::fabs(ratio - 1.0) > std::fabs(worstRatio - 1.0)) {
        worstRatio = ratio;
        worstFrame = frame;
      }
      slowOrFast += std::fabs(ratio - 1.0) > 0.01;
      ++rippleFrames;
    }
    lastPhase = view.wavePhase;
    lastName = state.objectName;
    // Read every 1000 frames, from long before the baseline, so that the
    // reading's own buffers are in both figures alike.
    if (frame % 1000 == 0) {
      const long peak = testing_support::ProcessMemoryKb("VmHWM");
      if (peak != peakSeen) lastGrowth = frame;
      peakSeen = peak;
    }
    // The baseline once every kind of input has come: the varied stretch's
    // deepest call (near frame 105,000) may touch one page more of the stack
    // or of a buffer, as the process's layout falls. Growth after it is a leak.
    if (frame == kSettledFrame) peakSettled = testing_support::ProcessMemoryKb("VmHWM");
    if (frame == kFrames) {
      // Measured before the way out, whose first exception brings in the
      // unwinder's pages.
      peakAfterMillion = testing_support::ProcessMemoryKb("VmHWM");
      machine.KeyDown(platform::StrokeFor(platform::NamedKey::F1, {}));
      return;
    }

    const std::uint64_t inBlock = frame % kBlock;
    if (inBlock < kLively) {
      // Every key the viewer knows, every button code, large and small motion.
      if (random.Next() % 7 == 0) {
        constexpr char kKeys[] = {'+', '-', '=', 'q', ' '};
        machine.KeyDown(platform::StrokeForCharacter(kKeys[random.Next() % 5], {}));
      }
      if (frame % 50 == 0) buttons = random.Between(0, 7);
      const int reach = random.Next() % 11 == 0 ? 32767 : 300;
      mouse.AddMotion(random.Between(-reach, reach), random.Between(-reach, reach));
      mouse.SetButtons(buttons);
      return;
    }
    // The carpet stretch: step on to the carpet, then turn it about and keep
    // it within reach.
    if (state.objectName != "carpet") machine.KeyDown(platform::StrokeForCharacter('+', {}));
    const int mode = static_cast<int>(inBlock / 997 % 3);  // left, right, or none
    const int dx = random.Between(-20, 20), dy = random.Between(-20, 20);
    if (view.distance < 8 || view.distance > 60 || std::fabs(view.offsetX) > 10 || std::fabs(view.offsetY) > 10) {
      // Back towards the initial view: zoom, then pan.
      const bool zoom = view.distance < 8 || view.distance > 60;
      mouse.SetButtons(zoom ? 4 : 0);
      if (zoom) {
        mouse.AddMotion(0, view.distance < 8 ? -200 : 200);
      } else {
        mouse.AddMotion(view.offsetX > 0 ? -500 : 500, view.offsetY > 0 ? -500 : 500);
      }
      return;
    }
    mouse.SetButtons(mode == 0 ? 1 : mode == 1 ? 2 : 0);
    mouse.AddMotion(dx, dy);
  };
  const app::ScriptedRunResult result = run.Run({}, onPageCopy);

  EXPECT_EQ(result.cause, platform::StopCause::ProgramEnd);
  EXPECT_EQ(result.status, 0) << result.message;
  EXPECT_EQ(machine.display.Mode(), platform::ScreenMode::Text);
  EXPECT_EQ(result.pageCopies, kFrames);
  ASSERT_GT(peakSettled, 0);
  EXPECT_EQ(peakAfterMillion, peakSettled) << "peak resident size in kB after " << kSettledFrame
                                           << " and after 1,000,000 frames; it last grew by frame " << lastGrowth;
  EXPECT_GT(rippleFrames, kRippleWatch - 20) << "the last frames show the carpet";
  EXPECT_EQ(slowOrFast, 0u) << "worst step of the ripple: " << worstRatio << " of its speed, at frame " << worstFrame;
}

}  // namespace
