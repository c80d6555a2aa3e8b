/*
 * Runs the ticking thread. Hold, Release and the destructor set flags under one mutex, and Run
 * tests them under it before and during each interval.
 */
#include "platform/sdl/pump_ticker.h"

namespace platform::sdl {

PumpTicker::PumpTicker(KeyTrap& trap, std::chrono::milliseconds intervalMs)
    : thread_([this, &trap, intervalMs] { Run(trap, intervalMs); }) {}

PumpTicker::~PumpTicker() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  // The lock is already given up here, because Run needs the mutex to see stopping_ and return.
  thread_.join();
}

void PumpTicker::Hold() {
  const std::lock_guard lock(mutex_);
  held_ = true;
}

void PumpTicker::Release() {
  {
    const std::lock_guard lock(mutex_);
    held_ = false;
  }
  wake_.notify_one();
}

void PumpTicker::Run(KeyTrap& trap, std::chrono::milliseconds intervalMs) {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !held_; });
    if (stopping_) return;
    // A Hold during the interval is seen when it ends: no tick then.
    if (wake_.wait_for(lock, intervalMs, [this] { return stopping_ || held_; })) continue;
    // Called with the mutex held, so no request comes once Hold has returned.
    trap.RequestPump();
  }
}

}  // namespace platform::sdl
