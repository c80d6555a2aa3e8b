/*
 * Keeps program time as steady time less the sum of the finished rests.
 */
#include "host/sdl/rest_clock.h"

namespace platform::sdl {

RestClock::Clock::time_point RestClock::Now(Clock::time_point now) const {
  return (stopped_ ? stoppedAt_ : now) - rested_;
}

bool RestClock::Stop(Clock::time_point now) {
  if (stopped_) return false;
  stoppedAt_ = now;
  stopped_ = true;
  return true;
}

bool RestClock::Start(Clock::time_point now) {
  if (!stopped_) return false;
  // A stop at 10 s and a start at 15 s add 5 s; a start before the stop adds nothing.
  if (now > stoppedAt_) rested_ += now - stoppedAt_;
  stopped_ = false;
  return true;
}

}  // namespace platform::sdl
