#pragma once
// The window's title: the program's name, what the window is doing and, for
// a few seconds, a message (a screenshot saved, a video stopped, a failure).

#include <SDL.h>

#include <chrono>
#include <string>

namespace platform::sdl {

class WindowTitle {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr const char* kName = "Kelmorandite";
  static constexpr std::chrono::seconds kMessageTime{3};

  // What the title tells beside a message, in this order of precedence.
  struct State {
    bool recordingVideo = false;
    std::string videoStatus;
    bool holdingEndScreen = false;
    bool mouseCaptured = false;
    bool fullscreen = false;
    bool mouseEverCaptured = false;
  };

  // The window's title is its name when it opens.
  explicit WindowTitle(SDL_Window* window) : window_(window) {}

  // The message stays up for kMessageTime from now.
  void Say(const std::string& message, Clock::time_point now);
  std::string Text(const State& state) const;
  // Lets an old message go and gives the window the title, when it changed.
  void Update(const State& state, Clock::time_point now);

 private:
  SDL_Window* window_;
  std::string message_;
  Clock::time_point messageUntil_{};
  std::string shownTitle_ = kName;
};

}  // namespace platform::sdl
