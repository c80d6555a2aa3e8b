#pragma once
// The machine the program runs on, one object per run, made with its
// backend and telling it everything the outside can see.

#include <string>

#include "machine/backend.h"
#include "machine/display.h"
#include "machine/key_trap.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"
#include "machine/random_generator.h"

namespace platform {

// The machine the program runs on: display, keyboard with its key trap,
// random numbers, the mouse driver and the command line, as one object per
// run. It is made with its backend and tells it, on the program's thread,
// of everything the outside can see; the backend outlives it.
class MouseDriver;

class Machine : private Display::Listener {
 public:
  Machine(Backend& backend, MouseDriver& mouseDriver, std::string commandLine);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The statement-boundary test: one load of one word when nothing waits.
  // The display's operations, the key poll, the key wait and the mouse reads
  // below make it themselves, first of all; every other step of the program
  // makes it here.
  void EventCheck() {
    if (keyTrap.PassBoundary()) TakePendingEvents();
  }

  // Keyboard side: a key-down from the backend goes to the trap or the
  // buffer. The trap looks at the key's make code, which stays 3Bh for F1
  // whatever Shift, Ctrl or Alt turn the buffered code into.
  void KeyDown(KeyStroke stroke);

  // The key poll, never waiting: empty, one character, or 0 and a scan code.
  std::string PollKey();
  // The key wait: one whole key, extended keys included.
  std::string WaitKey();

  // The program's calls of the mouse driver (interrupt 33h, functions 0, 0Bh
  // and 3), into the mouse variables.
  void ResetMouse(MouseState& mouse);
  void ReadMouseMotion(MouseState& mouse);
  void ReadMouseButtons(MouseState& mouse);

  // The command-line tail, upper-cased, leading blanks removed.
  std::string CommandTail() const;

  // A caught F1 waits for its handler, which runs at the next boundary: a
  // backend's wait for a picture's time ends early for it.
  bool TrapPending() const { return keyTrap.HasOccurred() && !keyTrap.IsHeld(); }

  // The trap's key-number check ends the program the adapter's way.
  void ArmKeyTrap(int keyNumber, KeyTrap::Handler handler);
  void EnableKeyTrap(int keyNumber);

  KeyTrap keyTrap;  // before the display, which tests its boundary
  Display display{static_cast<Display::Listener&>(*this), keyTrap};
  KeyboardBuffer keyboard;
  RandomGenerator random;

 private:
  void TakePendingEvents() override;
  void PageCopied(int toPage) override {
    backend_.PageCopied(*this, toPage == display.DisplayedPage() ? PageCopy::OntoShownPage : PageCopy::OntoHiddenPage);
  }
  void ScreenChanged() override { backend_.ScreenChanged(*this); }
  std::string Take(Key key);

  Backend& backend_;
  MouseDriver& mouseDriver_;
  std::string commandLine_;
};

}  // namespace platform
