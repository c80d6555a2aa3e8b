// Whole passes of the viewer's frame loop, one benchmark per object, and the
// start-up from the program's first step to its first viewer picture with
// the intro skipped. The program runs in-process under the scripted host;
// the time between two page copies is one whole pass.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/program.h"
#include "platform/headless/scripted_host.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace {

struct StopRun {};

// Keys typed at the help screen and into the viewer choose the object; the
// passes are timed from the 10th page copy on.
void BM_FramePass(benchmark::State& state, const char* script) {
  constexpr std::uint64_t kSettled = 10;
  platform::CountingMouseDriver mouse;
  platform::ScriptedHost host(platform::ParseScript(script), &mouse);
  auto machine = std::make_unique<platform::Machine>(host, &mouse, ":");
  auto program = std::make_unique<app::Program>(*machine);
  host.afterPageCopy = [&](std::uint64_t pageCopies) {
    if (pageCopies >= kSettled && !state.KeepRunning()) throw StopRun{};
  };
  host.Attach(*machine);
  try {
    program->Run();
    state.SkipWithError("the program ended before the passes were timed");
  } catch (const StopRun&) {
  }
}
BENCHMARK_CAPTURE(BM_FramePass, carpet, "0 key space\n");
BENCHMARK_CAPTURE(BM_FramePass, sphere, "0 key space\n2 key +\n");
BENCHMARK_CAPTURE(BM_FramePass, flat, "0 key space\n2 key +\n3 key +\n");
// A "-" typed during start-up leaves no object at all: the logo alone.
BENCHMARK_CAPTURE(BM_FramePass, none, "0 key space\n0 key -\n");

// From the first step (the help screen) to the first page copy of the viewer.
void BM_StartUpToFirstViewerFrame(benchmark::State& state) {
  const std::vector<platform::ScriptEvent> events = platform::ParseScript("0 key space\n");
  for (auto _ : state) {
    platform::CountingMouseDriver mouse;
    platform::ScriptedHost host(events, &mouse);
    auto machine = std::make_unique<platform::Machine>(host, &mouse, ":");
    auto program = std::make_unique<app::Program>(*machine);
    host.afterPageCopy = [](std::uint64_t) { throw StopRun{}; };
    host.Attach(*machine);
    try {
      program->Run();
    } catch (const StopRun&) {
    }
    benchmark::DoNotOptimize(machine->display.PagePixels(0).data());
  }
}
BENCHMARK(BM_StartUpToFirstViewerFrame)->Unit(benchmark::kMillisecond);

}  // namespace
