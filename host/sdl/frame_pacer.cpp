/*
 * Hands out show times one period apart: ShowAt returns the later of now and the next tick, so it
 * is called once for each picture.
 */
#include "host/sdl/frame_pacer.h"

#include <algorithm>

namespace platform::sdl {

FramePacer::FramePacer(double frameRateHz) {
  if (frameRateHz > 0) {
    period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / frameRateHz));
    // A rate too high for the clock would round to 0 and count as unpaced.
    if (period_.count() <= 0) period_ = Clock::duration(1);
  }
}

FramePacer::Clock::time_point FramePacer::ShowAt(Clock::time_point now) {
  if (!Paced()) return now;
  if (!started_ || now - next_ > period_) {
    next_ = now;
    started_ = true;
  }
  const Clock::time_point showAt = std::max(now, next_);
  next_ += period_;
  return showAt;
}

}  // namespace platform::sdl
