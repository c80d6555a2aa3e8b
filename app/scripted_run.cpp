/*
 * Runs the program on a list of scripted events and ends it by counting page copies. Run sets the
 * watch's limits first, then delivers frame zero, then starts the program. At a page copy the
 * watch reports the count and may throw a RunEnd, which Program::Run catches and returns as the
 * result.
 */
#include "app/scripted_run.h"

namespace app {

ScriptedRun::ScriptedRun(std::vector<platform::ScriptEvent> events, std::string commandTail, bool mousePresent,
                         std::vector<std::reference_wrapper<platform::MachineObserver>> observers)
    : mouse_(mousePresent),
      script_(std::move(events), &mouse_),
      watch_(script_),
      backend_(script_, WithWatch(std::move(observers), watch_)),
      machine_(backend_, &mouse_, std::move(commandTail)),
      program_(machine_) {}

std::vector<std::reference_wrapper<platform::MachineObserver>> ScriptedRun::WithWatch(
    std::vector<std::reference_wrapper<platform::MachineObserver>> observers, PageCopyWatch& watch) {
  observers.emplace_back(watch);
  return observers;
}

ScriptedRunResult ScriptedRun::Run(const ScriptedRunLimits& limits, PageCopyObserver onPageCopy) {
  watch_.Start(limits, std::move(onPageCopy));
  script_.DeliverFrameZero(machine_);
  platform::RunEnd end = program_.Run();
  return ScriptedRunResult{end.cause, end.status, std::move(end.message), machine_.display.PageCopyCount()};
}

void ScriptedRun::PageCopyWatch::Start(const ScriptedRunLimits& limits, PageCopyObserver onPageCopy) {
  limits_ = limits;
  onPageCopy_ = std::move(onPageCopy);
}

void ScriptedRun::PageCopyWatch::PageCopied(platform::Machine& machine, int) {
  const std::uint64_t pageCopies = machine.display.PageCopyCount();
  // The callback comes before the limit tests, so the page copy that ends the run is still
  // reported.
  if (onPageCopy_) onPageCopy_(pageCopies);
  if (limits_.frameLimit && pageCopies >= *limits_.frameLimit) {
    throw platform::RunEnd{platform::StopCause::FrameLimit, 0, {}};
  }
  // Keys of a wait are taken early, so the last event's frame may still lie
  // ahead; and a frame near the top of the range must not wrap the sum.
  const std::uint64_t lastEvent = script_.LastEventFrame();
  // With the last event at frame 10 and 5 idle copies allowed, copy 15 goes on and copy 16 ends
  // the run. Testing pageCopies > lastEvent first keeps the unsigned difference from wrapping.
  if (limits_.idlePageCopies && script_.ScriptDone() && pageCopies > lastEvent &&
      pageCopies - lastEvent > *limits_.idlePageCopies) {
    throw platform::RunEnd{platform::StopCause::ScriptExhausted, 0, {}};
  }
}

}  // namespace app
