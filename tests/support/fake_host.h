#pragma once
// A host for tests of the machine alone: keys are handed in up front and
// typed one at a time whenever the program waits for input. When none is
// left, the wait throws NoInputLeft, so a test can never hang on a key wait.

#include <deque>

#include "platform/keyboard.h"
#include "platform/machine.h"

namespace testing_support {

struct NoInputLeft {};

class FakeHost : public platform::Host {
 public:
  void Attach(platform::Machine& machine) { machine_ = &machine; }

  // Typed while the program waits, in this order.
  void TypeWhileWaiting(platform::KeyStroke stroke) { pending_.push_back(stroke); }

  void PumpEvents() override { ++pumpCount_; }
  void WaitForInput() override;

  int WaitCount() const { return waitCount_; }
  int PumpCount() const { return pumpCount_; }

 private:
  platform::Machine* machine_ = nullptr;
  std::deque<platform::KeyStroke> pending_;
  int waitCount_ = 0;
  int pumpCount_ = 0;
};

// A machine without a mouse and with an empty command line, on a FakeHost.
struct FakeMachine {
  FakeMachine() { host.Attach(machine); }
  FakeHost host;
  platform::Machine machine{host, nullptr, ""};
};

// A key stroke of a printable character without modifiers, and of F1.
platform::KeyStroke CharacterStroke(char character);
platform::KeyStroke F1Stroke();

}  // namespace testing_support
