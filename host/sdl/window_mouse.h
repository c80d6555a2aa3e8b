#pragma once
// The mouse in the window: taken by a click, by fullscreen and by the focus
// coming back to a fullscreen window, given back by Ctrl+F10 and by the
// focus leaving; while taken, SDL's relative mode (or a grab) holds it.

#include <SDL.h>

#include "host/mouse_capture.h"
#include "machine/mouse_driver.h"

namespace platform::sdl {

class WindowMouse {
 public:
  WindowMouse(SDL_Window* window, CountingMouseDriver& mouse);
  ~WindowMouse();
  WindowMouse(const WindowMouse&) = delete;
  WindowMouse& operator=(const WindowMouse&) = delete;

  bool Captured() const { return capture_.Captured(); }
  bool Focused() const { return focused_; }
  // Takes the mouse or gives it back; false when it already was so.
  bool Set(bool captured);
  void SetFocused(bool focused);
  // A button went down or up; true when the press is the window's, to take
  // the mouse.
  bool Button(const SDL_MouseButtonEvent& event, bool down);
  void Move(const SDL_MouseMotionEvent& event);
  // Where a gamepad's mouse joins this one.
  MouseCapture& Capture() { return capture_; }

 private:
  SDL_Window* window_;
  MouseCapture capture_;
  bool focused_ = false;
  bool relativeMode_ = false;  // SDL's relative mode took; else a grab stands in
};

}  // namespace platform::sdl
