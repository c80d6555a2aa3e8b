/*
 * Host events update the button sets held here, and TellButtons pushes their union to the driver;
 * motion passes through as whole mickeys. Capture gates the mouse, focus gates both the mouse and
 * the pad.
 */
#include "host/mouse_capture.h"

#include <cmath>

namespace platform {

bool MouseCapture::Set(bool captured) {
  if (captured_ == captured) return false;
  captured_ = captured;
  buttons_ = 0;
  pendingX_ = pendingY_ = 0;
  TellButtons();
  return true;
}

void MouseCapture::SetFocused(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  TellButtons();
}

MouseCapture::Press MouseCapture::ButtonDown(int bit) {
  if (!captured_) return Press::TakesTheMouse;
  buttons_ |= bit;
  if (Counts()) TellButtons();
  return Press::ForTheProgram;
}

void MouseCapture::ButtonUp(int bit) {
  // Cleared even while nothing counts, so a release without focus leaves no button stuck when the
  // focus returns.
  buttons_ &= ~bit;
  if (Counts()) TellButtons();
}

void MouseCapture::Move(double dx, double dy) {
  if (!Counts()) return;
  pendingX_ += dx;
  pendingY_ += dy;
  // Truncation is toward zero: moves of 0.6 and 0.6 give 0, then 1 with 0.2 kept.
  const double wholeX = std::trunc(pendingX_), wholeY = std::trunc(pendingY_);
  pendingX_ -= wholeX;
  pendingY_ -= wholeY;
  mouse_.AddMotion(static_cast<long long>(wholeX), static_cast<long long>(wholeY));
}

void MouseCapture::SetPadButtons(int bits) {
  if (padButtons_ == bits) return;
  padButtons_ = bits;
  TellButtons();
}

void MouseCapture::MovePad(int dxMickeys, int dyMickeys) {
  if (focused_) mouse_.AddMotion(dxMickeys, dyMickeys);
}

void MouseCapture::TellButtons() {
  if (!focused_) {
    mouse_.SetButtons(0);
    return;
  }
  mouse_.SetButtons((captured_ ? buttons_ : 0) | padButtons_);
}

}  // namespace platform
