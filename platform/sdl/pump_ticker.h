#pragma once
// A second thread that asks for the event pump every couple of milliseconds.
// It raises the key trap's flag word and nothing else, so the event check in
// the program's innermost loops stays one load of one word; the next check
// then pumps the window's events on the program's own thread, and F1 acts
// within a few milliseconds even inside a long step.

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

 private:
  void Run(KeyTrap& trap, std::chrono::milliseconds intervalMs);

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace platform::sdl
