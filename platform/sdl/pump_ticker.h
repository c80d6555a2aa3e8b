#pragma once
// A second thread that asks for the event pump every couple of milliseconds.
// It raises the key trap's flag word and nothing else, so the event check in
// the program's innermost loops stays one load of one word; the next check
// then pumps the window's events on the program's own thread, and F1 acts
// within a few milliseconds even inside a long step. While the window waits
// (for the next tick, or for a key) it looks at the events itself and holds
// the ticker, which then sleeps without waking.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/key_trap.h"

namespace platform::sdl {

class PumpTicker {
 public:
  static constexpr std::chrono::milliseconds kDefaultIntervalMs{2};

  PumpTicker(KeyTrap& trap, std::chrono::milliseconds intervalMs = kDefaultIntervalMs);
  ~PumpTicker();
  PumpTicker(const PumpTicker&) = delete;
  PumpTicker& operator=(const PumpTicker&) = delete;

  // No ticks from Hold until Release; Release starts a whole interval afresh.
  void Hold();
  void Release();

 private:
  void Run(KeyTrap& trap, std::chrono::milliseconds intervalMs);

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool held_ = false;
  std::thread thread_;
};

// Holds the ticker for as long as it lives; a null ticker is no ticker.
class HeldTicks {
 public:
  explicit HeldTicks(PumpTicker* ticker) : ticker_(ticker) {
    if (ticker_ != nullptr) ticker_->Hold();
  }
  ~HeldTicks() {
    if (ticker_ != nullptr) ticker_->Release();
  }
  HeldTicks(const HeldTicks&) = delete;
  HeldTicks& operator=(const HeldTicks&) = delete;

 private:
  PumpTicker* ticker_;
};

}  // namespace platform::sdl
