#include "machine/key_trap.h"

namespace platform {

bool KeyTrap::Arm(int keyNumber, Handler handler) {
  if (keyNumber < kFirstKey || keyNumber > kLastKey) return false;
  Record(keyNumber).handler = std::move(handler);
  return true;
}

bool KeyTrap::Enable(int keyNumber) {
  if (keyNumber < kFirstKey || keyNumber > kLastKey) return false;
  Record(keyNumber).on = true;
  eventPending_.store(1, std::memory_order_relaxed);
  return true;
}

bool KeyTrap::KeyDown(std::uint8_t scanCode) {
  for (int key = kFirstKey; key <= kLastKey; ++key) {
    TrapRecord& record = Record(key);
    if (kScanCodes[key - kFirstKey] != scanCode || !(record.on || record.held)) continue;
    record.occurred = true;
    eventPending_.store(1, std::memory_order_relaxed);
    return true;
  }
  return false;
}

void KeyTrap::RunCaughtHandler() {
  TrapRecord* queued = nullptr;
  for (TrapRecord& record : records_) {
    if (!record.occurred) continue;
    if (record.held) continue;  // kept for when the handler returns
    record.occurred = false;
    if (record.on && record.handler && queued == nullptr) {
      queued = &record;
    }
  }
  if (queued == nullptr) return;

  queued->held = true;
  queued->handler();
  queued->held = false;
  if (queued->occurred) eventPending_.store(1, std::memory_order_relaxed);
}

}  // namespace platform
