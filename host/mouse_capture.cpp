#include "host/mouse_capture.h"

#include <cmath>

namespace platform {

bool MouseCapture::Set(bool captured) {
  if (captured_ == captured) return false;
  captured_ = captured;
  buttons_ = 0;
  pendingX_ = pendingY_ = 0;
  mouse_.SetButtons(0);
  return true;
}

MouseCapture::Press MouseCapture::ButtonDown(int bit) {
  if (!captured_) return Press::TakesTheMouse;
  buttons_ |= bit;
  if (Counts()) mouse_.SetButtons(buttons_);
  return Press::ForTheProgram;
}

void MouseCapture::ButtonUp(int bit) {
  buttons_ &= ~bit;
  if (Counts()) mouse_.SetButtons(buttons_);
}

void MouseCapture::Move(double dx, double dy) {
  if (!Counts()) return;
  pendingX_ += dx;
  pendingY_ += dy;
  const double wholeX = std::trunc(pendingX_), wholeY = std::trunc(pendingY_);
  pendingX_ -= wholeX;
  pendingY_ -= wholeY;
  mouse_.AddMotion(static_cast<long long>(wholeX), static_cast<long long>(wholeY));
}

}  // namespace platform
