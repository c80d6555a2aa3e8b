/*
 * Plays a script of keys and mouse events into the machine, using the count of page copies as its
 * clock. Attach must come first, as it sets the machine that the deliveries use. Events then
 * arrive as page copies reach their frame, or early when the program waits for a key; one position
 * in the list serves both ways, so no event is delivered twice.
 */
#include "platform/headless/scripted_host.h"

namespace platform {

ScriptedHost::ScriptedHost(std::vector<ScriptEvent> events, CountingMouseDriver* mouse)
    : events_(std::move(events)), mouse_(mouse) {}

void ScriptedHost::Attach(Machine& machine) {
  machine_ = &machine;
  machine.display.SetObserver(this);
  DeliverDue(0);
}

// Without a mouse driver, mouse events are consumed with no effect.
void ScriptedHost::Deliver(const ScriptEvent& event) {
  if (event.kind == ScriptEvent::Kind::Key) {
    machine_->KeyDown(event.stroke);
    return;
  }
  if (mouse_ != nullptr) {
    mouse_->AddMotion(event.dxMickeys, event.dyMickeys);
    mouse_->SetButtons(event.buttons);
  }
}

// Stops at the first event not yet due, so the script must be in ascending order of frame.
void ScriptedHost::DeliverDue(std::uint64_t pageCopies) {
  while (next_ < events_.size() && events_[next_].frame <= pageCopies) Deliver(events_[next_++]);
}

// No time passes while the program waits: the script jumps to its next key.
void ScriptedHost::WaitForInput() {
  while (next_ < events_.size()) {
    // Mouse events ahead of the key are delivered on the way. If only mouse events remain, they go
    // in first and then the wait throws.
    const ScriptEvent& event = events_[next_++];
    Deliver(event);
    if (event.kind == ScriptEvent::Kind::Key) return;
  }
  throw ScriptExhausted{};
}

// The frame's events go in before the callback, so the callback sees their effect.
void ScriptedHost::PageCopied(int, int) {
  const std::uint64_t pageCopies = machine_->display.PageCopyCount();
  DeliverDue(pageCopies);
  if (afterPageCopy) afterPageCopy(pageCopies);
}

}  // namespace platform
