#pragma once
// The machine the program runs on: display, keyboard with its key trap,
// random numbers, the mouse driver and the command line, as one object per
// run. A backend (the window or the headless runner) supplies the Host.

#include <string>

#include "platform/display.h"
#include "platform/key_trap.h"
#include "platform/keyboard.h"
#include "platform/random_generator.h"

namespace platform {

class MouseDriver;

// Told when the program takes a key from the buffer and when the trap catches
// one, so that a recorder can stamp each with the moment it counted.
class KeyObserver {
 public:
  virtual ~KeyObserver() = default;
  virtual void KeyTaken(Key key) = 0;
  virtual void KeyTrapped(KeyStroke stroke) = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  // Deliver whatever the user has typed or moved since the last call.
  virtual void PumpEvents() {}
  // The program waits for a key and none is buffered: block until input may
  // have arrived. A host that can never deliver one more key throws.
  virtual void WaitForInput() = 0;
};

class Machine {
 public:
  Machine(Host& host, MouseDriver* mouseDriver, std::string commandLine);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  void EventCheck() { keyTrap.EventCheck(); }

  // Keyboard side: a key-down from the backend goes to the trap or the
  // buffer. The trap looks at the key's make code, which stays 3Bh for F1
  // whatever Shift, Ctrl or Alt turn the buffered code into.
  void KeyDown(KeyStroke stroke);

  // The key poll, never waiting: empty, one character, or 0 and a scan code.
  std::string PollKey();
  // The key wait: one whole key, extended keys included.
  std::string WaitKey();

  // The command-line tail, upper-cased, leading blanks removed.
  std::string CommandTail() const;

  // The trap's key-number check ends the program the adapter's way.
  void ArmKeyTrap(int keyNumber, KeyTrap::Handler handler);
  void EnableKeyTrap(int keyNumber);

  void SetKeyObserver(KeyObserver* observer) { keyObserver_ = observer; }

  MouseDriver* Mouse() const { return mouseDriver_; }
  Host& GetHost() const { return host_; }

  Display display;
  KeyboardBuffer keyboard;
  KeyTrap keyTrap;
  RandomGenerator random;

 private:
  Host& host_;
  MouseDriver* mouseDriver_;
  KeyObserver* keyObserver_ = nullptr;
  std::string commandLine_;
};

}  // namespace platform
