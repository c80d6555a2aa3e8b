/*
 * Ties the capture rules of capture_ to SDL's pointer. Button and Move turn SDL events into calls
 * on it, while Set changes the capture first and then holds or frees the pointer to match. A press
 * that should take the mouse is only reported by Button; holding the pointer is left to Set.
 */
#include "host/sdl/window_mouse.h"

namespace platform::sdl {
namespace {

// The driver's button bits for SDL's buttons.
int ButtonBit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

WindowMouse::WindowMouse(SDL_Window* window, CountingMouseDriver& mouse) : window_(window), capture_(mouse) {
  SetFocused((SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0);
}

WindowMouse::~WindowMouse() {
  if (relativeMode_) SDL_SetRelativeMouseMode(SDL_FALSE);
}

bool WindowMouse::Set(bool captured) {
  // When nothing changes SDL is left alone, so relativeMode_ still tells how the pointer is held.
  if (!capture_.Set(captured)) return false;
  if (captured) {
    relativeMode_ = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
    if (!relativeMode_) {
      // No relative mode on this video driver: keep the pointer in the window
      // and count the motion of its events.
      SDL_SetWindowGrab(window_, SDL_TRUE);
      SDL_ShowCursor(SDL_DISABLE);
    }
  } else {
    // Undoes whichever hold the taking used, so relativeMode_ is cleared only afterwards.
    if (relativeMode_) {
      SDL_SetRelativeMouseMode(SDL_FALSE);
    } else {
      SDL_SetWindowGrab(window_, SDL_FALSE);
      SDL_ShowCursor(SDL_ENABLE);
    }
    relativeMode_ = false;
  }
  return true;
}

void WindowMouse::SetFocused(bool focused) {
  focused_ = focused;
  capture_.SetFocused(focused);
}

bool WindowMouse::Button(const SDL_MouseButtonEvent& event, bool down) {
  const int bit = ButtonBit(event.button);
  // Other buttons, such as side buttons, never reach the capture.
  if (bit == 0) return false;
  if (!down) {
    capture_.ButtonUp(bit);
    return false;
  }
  return capture_.ButtonDown(bit) == MouseCapture::Press::TakesTheMouse;
}

void WindowMouse::Move(const SDL_MouseMotionEvent& event) { capture_.Move(event.xrel, event.yrel); }

}  // namespace platform::sdl
