#pragma once
// A backend with watchers: every call goes to the backend first, then to
// each observer in the order given.

#include <functional>
#include <utility>
#include <vector>

#include "machine/backend.h"

namespace platform {

// A backend with watchers: every call goes to the backend first, then to
// each observer in the order given, so that an observer sees the picture the
// backend has shown and the input it has delivered. Only the backend waits
// for keys. Backend and observers are fixed when this is made and must
// outlive it.
class ObservedBackend final : public Backend {
 public:
  ObservedBackend(Backend& backend, std::vector<std::reference_wrapper<MachineObserver>> observers)
      : backend_(backend), observers_(std::move(observers)) {}

  void PageCopied(Machine& machine, PageCopy copy) override { Tell(&MachineObserver::PageCopied, machine, copy); }
  void ScreenChanged(Machine& machine) override { Tell(&MachineObserver::ScreenChanged, machine); }
  void KeyTaken(Machine& machine, Key key) override { Tell(&MachineObserver::KeyTaken, machine, key); }
  void KeyTrapped(Machine& machine, KeyStroke stroke) override { Tell(&MachineObserver::KeyTrapped, machine, stroke); }
  void Pump(Machine& machine) override { Tell(&MachineObserver::Pump, machine); }
  void WaitForKey(Machine& machine) override { backend_.WaitForKey(machine); }

 private:
  template <typename... Arguments>
  void Tell(void (MachineObserver::*call)(Machine&, Arguments...), Machine& machine, Arguments... arguments) {
    (backend_.*call)(machine, arguments...);
    for (MachineObserver& observer : observers_) (observer.*call)(machine, arguments...);
  }

  Backend& backend_;
  std::vector<std::reference_wrapper<MachineObserver>> observers_;
};

}  // namespace platform
