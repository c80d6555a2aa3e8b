// Whole passes of the viewer's frame loop, one benchmark per object, and the
// start-up to the first viewer picture, run in-process as scripted runs.

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

#include "frontends/common/scripted_run.h"
#include "host/headless/script.h"
#include "host/picture_hash.h"
#include "machine/run_end.h"

namespace {

// Keys typed at the help screen and into the viewer choose the object; the
// passes are timed from the 10th page copy on.
void BM_FramePass(benchmark::State& state, const char* script) {
  constexpr std::uint64_t kSettled = 10;
  app::ScriptedRun run(platform::ParseScript(script), ":", true);
  const app::ScriptedRunResult result = run.Run({}, [&state](std::uint64_t pageCopies) {
    if (pageCopies >= kSettled && !state.KeepRunning()) throw platform::RunEnd{platform::StopCause::FrameLimit, 0, {}};
  });
  if (result.cause != platform::StopCause::FrameLimit) {
    state.SkipWithError("the program ended before the passes were timed");
  }
}
BENCHMARK_CAPTURE(BM_FramePass, carpet, "0 key space\n");
BENCHMARK_CAPTURE(BM_FramePass, sphere, "0 key space\n2 key +\n");
BENCHMARK_CAPTURE(BM_FramePass, flat, "0 key space\n2 key +\n3 key +\n");
// A "-" typed during start-up leaves no object at all: the logo alone.
BENCHMARK_CAPTURE(BM_FramePass, none, "0 key space\n0 key -\n");

// The carpet's pass right after the shown picture's hash, as the runner's
// --hashes makes it, with the hash itself left out of the time: what the
// pass pays for the state the hash's vector registers leave behind.
void BM_FramePassAfterHash(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr std::uint64_t kSettled = 10;
  app::ScriptedRun run(platform::ParseScript("0 key space\n"), ":", true);
  std::optional<Clock::time_point> passStart;
  const app::ScriptedRunResult result = run.Run({}, [&](std::uint64_t pageCopies) {
    if (passStart) state.SetIterationTime(std::chrono::duration<double>(Clock::now() - *passStart).count());
    if (pageCopies >= kSettled && !state.KeepRunning()) throw platform::RunEnd{platform::StopCause::FrameLimit, 0, {}};
    benchmark::DoNotOptimize(platform::PictureHash(run.Machine().display));
    if (pageCopies >= kSettled) passStart = Clock::now();
  });
  if (result.cause != platform::StopCause::FrameLimit) {
    state.SkipWithError("the program ended before the passes were timed");
  }
}
BENCHMARK(BM_FramePassAfterHash)->UseManualTime();

// From the first step (the help screen) to the first page copy of the viewer.
void BM_StartUpToFirstViewerFrame(benchmark::State& state) {
  const std::vector<platform::ScriptEvent> events = platform::ParseScript("0 key space\n");
  for (auto _ : state) {
    app::ScriptedRun run(events, ":", true);
    run.Run({1, std::nullopt});
    benchmark::DoNotOptimize(run.Machine().display.PagePixels(0).data());
  }
}
BENCHMARK(BM_StartUpToFirstViewerFrame)->Unit(benchmark::kMillisecond);

}  // namespace
