/*
 * Builds the title from the recording status plus at most one further part, and calls SDL only
 * when the text differs from the last one set.
 */
#include "host/sdl/window_title.h"

namespace platform::sdl {

std::string WindowTitle::Text(const State& state, const std::string& message) {
  std::string title = kName;
  if (state.recordingVideo) title += " - " + state.videoStatus;
  // A message replaces the hints below but not the recording status, which is already in the
  // title.
  if (!message.empty()) return title + " - " + message;
  if (state.holdingEndScreen) return title + " - the program has ended: a key or a click closes the window";
  if (state.mouseCaptured && !state.fullscreen) return title + " - Ctrl+F10 releases the mouse";
  if (!state.mouseCaptured && state.clickTakesMouse) return title + " - click to take the mouse";
  return title;
}

void WindowTitle::Update(const State& state, const std::string& message) {
  const std::string title = Text(state, message);
  if (title == shownTitle_) return;
  SDL_SetWindowTitle(window_, title.c_str());
  shownTitle_ = title;
}

}  // namespace platform::sdl
