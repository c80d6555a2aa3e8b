#pragma once
// The pace of the pictures: each new one waits for the next tick of the
// EGA's 60 Hz, so that the program's sequences last as long on every machine.

#include <chrono>

namespace platform::sdl {

// The pace of the pictures. The program draws as fast as it can, as it did on
// the machines it was written for, where a frame took about as long as the
// EGA's 60 Hz refresh; today it would flash the intro past in a blink. The
// presenter holds each new picture until the next tick of a clock of its own,
// so the program's code stays free of delays and its sequences last as long
// on every machine.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr double kEgaRefreshHz = 60.0;

  // A rate of 0 (or below) shows every picture at once.
  explicit FramePacer(double frameRateHz = kEgaRefreshHz);

  bool Paced() const { return period_.count() > 0; }
  Clock::duration FrameInterval() const { return period_; }

  // The moment at which a picture finished now may be shown; the schedule
  // moves on by one tick. A picture more than a tick late (after a key wait,
  // say) starts the schedule afresh rather than racing to catch up.
  Clock::time_point ShowAt(Clock::time_point now);

 private:
  Clock::duration period_{};
  Clock::time_point next_{};
  bool started_ = false;
};

}  // namespace platform::sdl
