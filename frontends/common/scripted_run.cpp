#include "frontends/common/scripted_run.h"

#include <algorithm>

namespace app {

ScriptedRun::ScriptedRun(std::vector<platform::ScriptEvent> events, std::string commandTail, bool mousePresent,
                         std::vector<std::reference_wrapper<platform::MachineObserver>> observers)
    : script_(std::move(events), mouse_),
      watch_(script_),
      backend_(script_, WithWatch(std::move(observers), watch_)),
      machine_(backend_, mousePresent ? static_cast<platform::MouseDriver&>(mouse_) : noMouse_, std::move(commandTail)),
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
  inputEndedAt_.reset();
}

void ScriptedRun::PageCopyWatch::PageCopied(platform::Machine& machine, platform::PageCopy) {
  const std::uint64_t pageCopies = machine.display.PageCopyCount();
  if (onPageCopy_) onPageCopy_(pageCopies);
  if (limits_.frameLimit && pageCopies >= *limits_.frameLimit) {
    throw platform::RunEnd{platform::StopCause::FrameLimit, 0, {}};
  }
  if (script_.EndReached()) throw *script_.EndReached();
  if (!limits_.idlePageCopies || !script_.ScriptDone()) return;
  // The input ended with the last event's frame, or, when a key wait took
  // that event early (no time passes while the program waits), at the page
  // copy where the script was seen done. Counted as a difference: a frame
  // near the top of the range must not wrap a sum.
  if (!inputEndedAt_) inputEndedAt_ = std::min(script_.LastEventFrame(), pageCopies);
  if (pageCopies - *inputEndedAt_ > *limits_.idlePageCopies) {
    throw platform::RunEnd{platform::StopCause::ScriptExhausted, 0,
                           "the script's input ended at frame " + std::to_string(*inputEndedAt_) +
                               " and the program ran on without waiting for any; stopped after " +
                               std::to_string(*limits_.idlePageCopies) + " page copies more, at frame " +
                               std::to_string(pageCopies)};
  }
}

}  // namespace app
