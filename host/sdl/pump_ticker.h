#pragma once
// A second thread that asks for the event pump every couple of milliseconds,
// so that F1 acts within a few milliseconds even inside a long step.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "machine/key_trap.h"

namespace platform::sdl {

// A second thread that asks for the event pump every couple of milliseconds.
// It raises the key trap's flag word and nothing else, so the event check in
// the program's innermost loops stays one load of one word; the next check
// then pumps the window's events on the program's own thread, and F1 acts
// within a few milliseconds even inside a long step. While the window waits
// (for the next tick, or for a key) it looks at the events itself and holds
// the ticker, which then sleeps without waking. A hold for a wait whose end
// is known is not told of its release: the ticker sleeps until one interval
// after that end and then looks, so that a paced picture costs the ticker
// one wake and the window no call to wake it.
//
// What the window holds while it waits and looks at the events itself.
class PumpHold {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~PumpHold() = default;
  // No ticks from Hold until Release; Release starts a whole interval afresh.
  // `until`: the hold is expected to end then (a release before it is told
  // to the ticker at once, one after it is seen by the ticker's next look).
  virtual void Hold(Clock::time_point until = Clock::time_point::max()) = 0;
  virtual void Release() = 0;
};

// No ticker, for a window alone (the tests'): nothing asks for the pump.
class NoPumpTicker final : public PumpHold {
 public:
  void Hold(Clock::time_point /*until*/) override {}
  void Release() override {}
};

class PumpTicker final : public PumpHold {
 public:
  static constexpr std::chrono::milliseconds kDefaultIntervalMs{2};

  PumpTicker(KeyTrap& trap, std::chrono::milliseconds intervalMs = kDefaultIntervalMs);
  ~PumpTicker() override;
  PumpTicker(const PumpTicker&) = delete;
  PumpTicker& operator=(const PumpTicker&) = delete;

  void Hold(Clock::time_point until = Clock::time_point::max()) override;
  void Release() override;
  // Ends the thread: no more ticks, once the program no longer runs.
  void Stop();

 private:
  void Run(KeyTrap& trap, std::chrono::milliseconds intervalMs);

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool held_ = false;
  Clock::time_point heldUntil_{};
  Clock::time_point releasedAt_ = Clock::now();  // or the last tick
  bool parked_ = false;                          // the ticker sleeps until it is told of the release
  std::thread thread_;
};

// Holds the ticker for as long as it lives.
class HeldTicks {
 public:
  explicit HeldTicks(PumpHold& ticker, PumpHold::Clock::time_point until = PumpHold::Clock::time_point::max())
      : ticker_(ticker) {
    ticker_.Hold(until);
  }
  ~HeldTicks() { ticker_.Release(); }
  HeldTicks(const HeldTicks&) = delete;
  HeldTicks& operator=(const HeldTicks&) = delete;

 private:
  PumpHold& ticker_;
};

}  // namespace platform::sdl
