#pragma once
// The program's clock: the steady clock, stopped while the window rests
// (minimized or hidden), so that what it paces goes on where it stopped.

#include <chrono>

namespace platform::sdl {

class RestClock {
 public:
  using Clock = std::chrono::steady_clock;

  // The program's time at the steady clock's `now`: the moment it stopped
  // while it stands, and after a rest as much behind as it rested.
  Clock::time_point Now(Clock::time_point now) const;
  // Stops the clock at `now` (it stays stopped when it already was), and
  // starts it again; true when that changed anything.
  bool Stop(Clock::time_point now);
  bool Start(Clock::time_point now);
  bool Stopped() const { return stopped_; }

 private:
  Clock::duration rested_{};
  Clock::time_point stoppedAt_{};
  bool stopped_ = false;
};

}  // namespace platform::sdl
