/*
 * Adds up a run's own time in stretches: each machine call closes the stretch running since
 * resumedMs_ and, once any painting and waiting are done, opens the next.
 */
#include "host/web/replay_view.h"

#include "host/web/page_bridge.h"
#include "machine/machine.h"

namespace platform::web {

ReplayView::ReplayView() : lastTurnMs_(PageClockMs()), resumedMs_(lastTurnMs_) {}

void ReplayView::PageCopied(Machine& machine, PageCopy copy) {
  ++pageCopies_;
  if (copy == PageCopy::OntoShownPage) {
    Show(machine);
  } else {
    workMs_ += PageClockMs() - resumedMs_;
    resumedMs_ = PageClockMs();
  }
}

void ReplayView::ScreenChanged(Machine& machine) { Show(machine); }

void ReplayView::Show(Machine& machine) {
  const double now = PageClockMs();
  workMs_ += now - resumedMs_;
  view_.Show(machine.display);
  if (now - lastTurnMs_ >= kTurnIntervalMs) {
    WaitForDisplayFrame();
    // Read afresh, so the wait itself is not counted towards the next interval.
    lastTurnMs_ = PageClockMs();
  }
  resumedMs_ = PageClockMs();
}

}  // namespace platform::web
