#pragma once
// A backend for tests of the machine alone, which can never hang on a key
// wait.

#include <deque>

#include "machine/backend.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"

namespace testing_support {

// A backend for tests of the machine alone: keys are handed in up front and
// typed one at a time whenever the program waits for input. When none is
// left, the wait ends the run (ScriptExhausted), so a test can never hang on
// a key wait.
class FakeBackend final : public platform::Backend {
 public:
  // Typed while the program waits, in this order.
  void TypeWhileWaiting(platform::KeyStroke stroke) { pending_.push_back(stroke); }

  void Pump(platform::Machine&) override { ++pumpCount_; }
  void WaitForKey(platform::Machine& machine) override;

  int WaitCount() const { return waitCount_; }
  int PumpCount() const { return pumpCount_; }

 private:
  std::deque<platform::KeyStroke> pending_;
  int waitCount_ = 0;
  int pumpCount_ = 0;
};

// A machine without a mouse and with an empty command line, on a FakeBackend.
struct FakeMachine {
  FakeBackend backend;
  platform::AbsentMouseDriver noMouse;
  platform::Machine machine{backend, noMouse, ""};
};

// A key stroke of a printable character without modifiers, and of F1.
platform::KeyStroke CharacterStroke(char character);
platform::KeyStroke F1Stroke();

}  // namespace testing_support
