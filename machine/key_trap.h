#pragma once
// The key trap that makes F1 act at any moment. The keyboard side records the
// key and raises one flag word; the program tests that word before every step
// of its own code and, when it is set, runs the handler in place of the step.

#include <atomic>
#include <cstdint>
#include <functional>

namespace platform {

class KeyTrap {
 public:
  using Handler = std::function<void()>;
  static constexpr int kF1 = 1;  // the one key the program traps, key 1, scan code 3Bh

  // False for any key but F1 (the caller reports it).
  bool Arm(int keyNumber, Handler handler);
  bool Enable(int keyNumber);

  // Keyboard side, for each key-down scan code. True when the key was caught
  // and must not reach the keyboard buffer.
  bool KeyDown(std::uint8_t scanCode);

  // Raises the flag without an event, so that the next boundary pumps the
  // backend's input; safe from another thread. The window uses it to look at
  // its event queue often while a long step runs.
  void RequestPump() { eventPending_.store(1, std::memory_order_relaxed); }

  // The statement boundary's two halves, around the backend's pump (the
  // machine's EventCheck): the flag is lowered before the pump, so that a key
  // caught meanwhile raises it again and is acted on at the next boundary;
  // then the handler of a key caught runs in place of the step.
  void LowerFlag() { eventPending_.store(0, std::memory_order_relaxed); }
  void RunCaughtHandler();

  bool IsOn() const { return on_; }
  bool IsHeld() const { return held_; }  // its handler runs
  bool HasOccurred() const { return occurred_; }
  bool EventPending() const { return eventPending_.load(std::memory_order_relaxed) != 0; }

  // The test of one statement boundary, which the machine makes before every
  // step: counted, and true when the flag is up (the machine then pumps the
  // backend and runs a caught key's handler). The count tells a test how
  // many boundaries a routine passes; it is the program thread's alone.
  bool PassBoundary() {
    ++boundariesPassed_;
    return EventPending();
  }
  std::uint64_t BoundariesPassed() const { return boundariesPassed_; }

 private:
  static constexpr std::uint8_t kF1ScanCode = 0x3B;

  std::atomic<std::uint16_t> eventPending_{0};
  std::uint64_t boundariesPassed_ = 0;
  Handler handler_;
  bool on_ = false;
  bool held_ = false;
  bool occurred_ = false;
};

}  // namespace platform
