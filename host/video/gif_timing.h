#pragma once
// Which pictures an animated GIF shows, and for how long, so that browsers
// play it at the run's own pace.

#include <cstdint>

namespace platform::video {

// A GIF counts its delays in hundredths of a second, and browsers slow down
// any delay under two; a 60 Hz picture lasts 1 2/3. So a GIF shows the
// picture of every frame that starts at least 2 cs after the one it shows
// before, each at its start time rounded to the hundredth, and the delays
// add up to the run's time rounded to the hundredth.
class GifTiming {
 public:
  static constexpr int kMinDelayCs = 2;

  // Hundredths of a second from the start to the start of the 60 Hz frame
  // with this index, rounded to nearest (5/3 per frame never ties).
  static constexpr std::int64_t TimeCs(std::int64_t frame) { return (5 * frame + 1) / 3; }

  struct Step {
    bool showHeld = false;         // the picture held so far goes into the GIF ...
    std::int64_t heldStartCs = 0;  // ... starting then
    bool holdNew = false;          // the new picture is held in its place
  };
  // The 60 Hz frame with this index (0, 1, 2, ...) arrives.
  Step Add(std::int64_t frame) {
    const std::int64_t startCs = TimeCs(frame);
    if (!holding_) {
      holding_ = true;
      heldStartCs_ = startCs;
      return {false, 0, true};
    }
    if (startCs - heldStartCs_ < kMinDelayCs) return {};
    const Step step{true, heldStartCs_, true};
    lastShownCs_ = heldStartCs_;
    heldStartCs_ = startCs;
    return step;
  }

  struct Ending {
    bool showHeld = false;
    std::int64_t heldStartCs = 0;
    std::int64_t finalDelayCs = 0;  // how long the GIF's last picture stays
  };
  // The run ended after this many frames (at least one). A held picture too
  // short to show gives its time to the one before it.
  Ending End(std::int64_t frames) const {
    const std::int64_t endCs = TimeCs(frames);
    if (endCs - heldStartCs_ >= kMinDelayCs) return {true, heldStartCs_, endCs - heldStartCs_};
    return {false, 0, endCs - lastShownCs_};
  }

 private:
  bool holding_ = false;
  std::int64_t heldStartCs_ = 0;
  std::int64_t lastShownCs_ = 0;
};

}  // namespace platform::video
