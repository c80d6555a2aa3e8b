#pragma once
// A scripted run shown on the page as it goes, with the run's own work
// measured.

#include <cstdint>

#include "host/web/canvas_view.h"
#include "host/web/page_bridge.h"
#include "machine/backend.h"

namespace platform::web {

// A scripted run shown on the page as it goes: the pictures as fast as they
// come, with a turn for the browser now and then so that the page stays
// alive. It also measures the run's own work: the time between the machine's
// calls, without the painting and the browser's turns.
class ReplayView final : public MachineObserver {
 public:
  // The browser gets a turn once this long has passed since the last one.
  static constexpr double kTurnIntervalMs = 50.0;

  ReplayView();

  void PageCopied(Machine& machine, PageCopy copy) override;
  void ScreenChanged(Machine& machine) override;

  // What the replay hook did since the machine's last call (its hashes) is
  // the hook's work, not the program's: the program's is counted from now.
  void RestartWorkClock() { resumedMs_ = PageClockMs(); }

  double WorkMs() const { return workMs_; }
  std::uint64_t PageCopies() const { return pageCopies_; }

 private:
  void Show(Machine& machine);

  CanvasView view_;
  double lastTurnMs_;
  double resumedMs_;
  double workMs_ = 0;
  std::uint64_t pageCopies_ = 0;
};

}  // namespace platform::web
