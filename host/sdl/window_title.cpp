#include "host/sdl/window_title.h"

namespace platform::sdl {

void WindowTitle::Say(const std::string& message, Clock::time_point now) {
  message_ = message;
  messageUntil_ = now + kMessageTime;
}

std::string WindowTitle::Text(const State& state) const {
  std::string title = kName;
  if (state.recordingVideo) title += " - " + state.videoStatus;
  if (!message_.empty()) return title + " - " + message_;
  if (state.holdingEndScreen) return title + " - the program has ended: a key or a click closes the window";
  if (state.mouseCaptured && !state.fullscreen) return title + " - Ctrl+F10 releases the mouse";
  if (!state.mouseEverCaptured) return title + " - click to take the mouse";
  return title;
}

void WindowTitle::Update(const State& state, Clock::time_point now) {
  if (!message_.empty() && now >= messageUntil_) message_.clear();
  const std::string title = Text(state);
  if (title == shownTitle_) return;
  SDL_SetWindowTitle(window_, title.c_str());
  shownTitle_ = title;
}

}  // namespace platform::sdl
