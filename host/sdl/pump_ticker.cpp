#include "host/sdl/pump_ticker.h"

namespace platform::sdl {

PumpTicker::PumpTicker(KeyTrap& trap, std::chrono::milliseconds intervalMs)
    : thread_([this, &trap, intervalMs] { Run(trap, intervalMs); }) {}

PumpTicker::~PumpTicker() { Stop(); }

void PumpTicker::Stop() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void PumpTicker::Hold(Clock::time_point until) {
  const std::lock_guard lock(mutex_);
  held_ = true;
  heldUntil_ = until;
}

void PumpTicker::Release() {
  bool tell = false;
  {
    const std::lock_guard lock(mutex_);
    held_ = false;
    releasedAt_ = Clock::now();
    tell = parked_ || releasedAt_ < heldUntil_;
  }
  if (tell) wake_.notify_one();
}

void PumpTicker::Run(KeyTrap& trap, std::chrono::milliseconds intervalMs) {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    const Clock::time_point now = Clock::now();
    if (held_) {
      // One look an interval after the hold's expected end; with none, or
      // still held then, asleep until told of the release.
      if (heldUntil_ == Clock::time_point::max() || now >= heldUntil_ + intervalMs) {
        parked_ = true;
        wake_.wait(lock);
        parked_ = false;
      } else {
        wake_.wait_until(lock, heldUntil_ + intervalMs);
      }
    } else if (now >= releasedAt_ + intervalMs) {
      trap.RequestPump();
      releasedAt_ = now;  // the next tick a whole interval on
    } else {
      wake_.wait_until(lock, releasedAt_ + intervalMs);
    }
  }
}

}  // namespace platform::sdl
