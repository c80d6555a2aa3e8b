#pragma once
// How far a long encode has come, on standard error when that is a
// terminal: frames written, frames a second, and the time left when the
// run's length is known. Silent when standard error is a file or a pipe.

#include <chrono>
#include <cstdint>
#include <optional>

namespace replay {

class VideoProgress {
 public:
  // total: the frames the video will have, when the command line bounds it.
  VideoProgress(bool toTerminal, std::optional<std::uint64_t> total);

  void FrameWritten(std::uint64_t written);
  // Ends the line of progress, if one was shown.
  void Done();

 private:
  using Clock = std::chrono::steady_clock;

  bool toTerminal_;
  std::optional<std::uint64_t> total_;
  Clock::time_point start_;
  Clock::time_point lastShown_;
  bool shown_ = false;
};

}  // namespace replay
