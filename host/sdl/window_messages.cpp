#include "host/sdl/window_messages.h"

namespace platform::sdl {

void WindowMessages::Say(const std::string& message, Clock::time_point now) {
  if (message.empty()) return;
  if (message != Current(now)) {
    // Flushed at once: a message is for the user who is looking now.
    log_ << "kelmorandite: " << message << std::endl;
    message_ = message;
  }
  until_ = now + kMessageTime;
}

const std::string& WindowMessages::Current(Clock::time_point now) const {
  static const std::string kNone;
  return now < until_ ? message_ : kNone;
}

}  // namespace platform::sdl
