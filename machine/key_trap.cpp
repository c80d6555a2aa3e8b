/*
 * Catches F1 in two halves: KeyDown only records the key and raises the flag, and RunCaughtHandler
 * acts on it later, at a boundary.
 */
#include "machine/key_trap.h"

namespace platform {

bool KeyTrap::Arm(int keyNumber, Handler handler) {
  if (keyNumber != kF1) return false;
  handler_ = std::move(handler);
  return true;
}

bool KeyTrap::Enable(int keyNumber) {
  if (keyNumber != kF1) return false;
  on_ = true;
  eventPending_.store(1, std::memory_order_relaxed);
  return true;
}

bool KeyTrap::KeyDown(std::uint8_t scanCode) {
  if (scanCode != kF1ScanCode || !(on_ || held_)) return false;
  occurred_ = true;
  eventPending_.store(1, std::memory_order_relaxed);
  return true;
}

void KeyTrap::RunCaughtHandler() {
  // F1 caught while its handler runs is kept for when the handler returns.
  if (!occurred_ || held_) return;
  occurred_ = false;
  if (!on_ || !handler_) return;
  held_ = true;
  handler_();
  held_ = false;
  // A boundary passed inside the handler may have lowered the flag; without this a kept F1 would
  // wait until something else raised it.
  if (occurred_) eventPending_.store(1, std::memory_order_relaxed);
}

}  // namespace platform
