#pragma once
// The window's title: the program's name, what the window is doing and, for
// a few seconds, the message of the moment (window_messages.h).

#include <SDL.h>

#include <string>

namespace platform::sdl {

class WindowTitle {
 public:
  static constexpr const char* kName = "Kelmorandite";

  // What the title tells beside a message, in this order of precedence.
  struct State {
    bool recordingVideo = false;
    std::string videoStatus;
    bool holdingEndScreen = false;
    bool mouseCaptured = false;
    bool fullscreen = false;
    // A click would give the mouse to a program that reads it.
    bool clickTakesMouse = false;
  };

  // The window's title is its name when it opens.
  explicit WindowTitle(SDL_Window* window) : window_(window) {}

  // The title for `state` with `message` (empty: none).
  static std::string Text(const State& state, const std::string& message);
  // Gives the window that title, when it changed.
  void Update(const State& state, const std::string& message);

 private:
  SDL_Window* window_;
  std::string shownTitle_ = kName;
};

}  // namespace platform::sdl
