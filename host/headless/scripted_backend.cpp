/*
 * Feeds scripted events in list order to the machine's keyboard and the mouse driver. Page copies
 * release those whose frame has come, while a key wait runs ahead to the next key; both advance
 * one shared index, so no event goes in twice.
 */
#include "host/headless/scripted_backend.h"

#include "machine/machine.h"
#include "machine/run_end.h"

namespace platform {

ScriptedBackend::ScriptedBackend(std::vector<ScriptEvent> events, CountingMouseDriver& mouse)
    : events_(std::move(events)), mouse_(mouse) {}

void ScriptedBackend::Deliver(Machine& machine, const ScriptEvent& event) {
  if (event.kind == ScriptEvent::Kind::End) {
    // The recorded session ended here from outside the program: its replay
    // ends the same way, with the same status.
    end_ = event.endSignal == 0 ? RunEnd{StopCause::WindowClosed, 0, {}}
                                : RunEnd{StopCause::Interrupt, 128 + event.endSignal, {}};
    return;
  }
  if (event.kind == ScriptEvent::Kind::Key) {
    machine.KeyDown(event.stroke);
    return;
  }
  mouse_.AddMotion(event.dxMickeys, event.dyMickeys);
  mouse_.SetButtons(event.buttons);
}

// Expects events sorted by frame: a later one in front holds back those behind it.
void ScriptedBackend::DeliverDue(Machine& machine, std::uint64_t pageCopies) {
  while (next_ < events_.size() && events_[next_].frame <= pageCopies) Deliver(machine, events_[next_++]);
}

void ScriptedBackend::WaitForKey(Machine& machine) {
  while (!end_ && next_ < events_.size()) {
    const ScriptEvent& event = events_[next_++];
    Deliver(machine, event);
    if (event.kind == ScriptEvent::Kind::Key) return;
  }
  // An end that a page copy delivered earlier skips the loop and is thrown here.
  if (end_) throw *end_;
  throw RunEnd{StopCause::ScriptExhausted, 0, {}};
}

void ScriptedBackend::PageCopied(Machine& machine, PageCopy) { DeliverDue(machine, machine.display.PageCopyCount()); }

}  // namespace platform
