#pragma once
// The headless machine's outside world: scripted keys and mouse motion,
// delivered as the program makes its page copies. No time passes: the events
// of frame N go in the moment the program has made N page copies.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/headless/script.h"
#include "machine/backend.h"
#include "machine/mouse_driver.h"
#include "machine/run_end.h"

namespace platform {

class ScriptedBackend final : public Backend {
 public:
  // `mouse` is fed the script's motion and buttons.
  ScriptedBackend(std::vector<ScriptEvent> events, CountingMouseDriver& mouse);

  // The events of frame 0, typed and moved before the program starts.
  void DeliverFrameZero(Machine& machine) { DeliverDue(machine, 0); }

  void PageCopied(Machine& machine, PageCopy copy) override;
  // Jumps to the script's next key; throws RunEnd (ScriptExhausted) when
  // there is none.
  void WaitForKey(Machine& machine) override;

  bool ScriptDone() const { return next_ == events_.size(); }
  // The end line of a recorded session, once its frame has come. A key wait
  // ends the run there at once; after a page copy it is the run's to end,
  // once everyone has seen that copy.
  const std::optional<RunEnd>& EndReached() const { return end_; }
  // Frame of the last scripted event, 0 for an empty script.
  std::uint64_t LastEventFrame() const { return events_.empty() ? 0 : events_.back().frame; }

 private:
  void Deliver(Machine& machine, const ScriptEvent& event);
  void DeliverDue(Machine& machine, std::uint64_t pageCopies);

  std::vector<ScriptEvent> events_;
  std::size_t next_ = 0;
  CountingMouseDriver& mouse_;
  std::optional<RunEnd> end_;
};

}  // namespace platform
