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
  thread_.join();
}

void PumpTicker::Run(KeyTrap& trap, std::chrono::milliseconds intervalMs) {
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, intervalMs, [this] { return stopping_; })) trap.RequestPump();
}

}  // namespace platform::sdl
