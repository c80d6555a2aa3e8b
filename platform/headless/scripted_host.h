#pragma once
// The headless machine's outside world: scripted keys and mouse motion,
// delivered as the program makes its page copies.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/display.h"
#include "platform/headless/script.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace platform {

// Thrown when the program waits for a key and the script has none left.
struct ScriptExhausted {};

class ScriptedHost : public Host, public DisplayObserver {
 public:
  ScriptedHost(std::vector<ScriptEvent> events, CountingMouseDriver* mouse);

  // Watches the machine's display and delivers the events of frame 0.
  void Attach(Machine& machine);

  void WaitForInput() override;
  void PageCopied(int fromPage, int toPage) override;
  void DisplayChanged() override {}

  bool ScriptDone() const { return next_ == events_.size(); }
  // Frame of the last scripted event, 0 for an empty script.
  std::uint64_t LastEventFrame() const { return events_.empty() ? 0 : events_.back().frame; }

  // Called after each page copy, once the events of that frame are in.
  std::function<void(std::uint64_t pageCopies)> afterPageCopy;

 private:
  void Deliver(const ScriptEvent& event);
  void DeliverDue(std::uint64_t pageCopies);

  std::vector<ScriptEvent> events_;
  std::size_t next_ = 0;
  CountingMouseDriver* mouse_;
  Machine* machine_ = nullptr;
};

}  // namespace platform
