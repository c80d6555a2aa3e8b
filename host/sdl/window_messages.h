#pragma once
// Every message the window gives (a screenshot saved, a video started, the
// mouse given back, a failure): one line on standard error, and the same in
// the title and on the picture for a few seconds.

#include <chrono>
#include <ostream>
#include <string>

namespace platform::sdl {

class WindowMessages {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kMessageTime{3};

  // The lines for standard error go to `log`.
  explicit WindowMessages(std::ostream& log) : log_(log) {}

  // Writes the message to the log and keeps it up for kMessageTime from
  // now. The same message said again while it is up (a complaint made at
  // every paint) only stays up longer: the log has it once.
  void Say(const std::string& message, Clock::time_point now);
  // The message up at `now`, or empty.
  const std::string& Current(Clock::time_point now) const;

 private:
  std::ostream& log_;
  std::string message_;
  Clock::time_point until_{};
};

}  // namespace platform::sdl
