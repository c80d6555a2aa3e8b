#pragma once
// Whose the mouse is, by the same rules in the window and on the page: the
// program's motion and buttons count only while it has the mouse, and the
// click that takes the mouse is the host's, not the program's.

#include "machine/mouse_driver.h"

namespace platform {

class MouseCapture {
 public:
  enum class Press { ForTheProgram, TakesTheMouse };

  explicit MouseCapture(CountingMouseDriver& mouse) : mouse_(mouse) {}

  bool Captured() const { return captured_; }
  // Takes the mouse or gives it back; false when it already was so. Either
  // way no button stays held and no part of a mickey is kept.
  bool Set(bool captured);
  // The window's input focus: without it nothing counts. The page has it always.
  void SetFocused(bool focused);

  // A button of the driver's bits went down: the program's while it has the
  // mouse; otherwise the host is to take the mouse with this click, whose
  // release is then no news to the program either.
  Press ButtonDown(int bit);
  void ButtonUp(int bit);
  // Motion in the host's units, counted in whole mickeys as it comes, the
  // way the driver's interrupt handler counted it.
  void Move(double dx, double dy);

  // A gamepad's mouse beside this one (its buttons in the driver's bits,
  // held together with the mouse's): a pad needs no click to take it, so it
  // counts whoever has the mouse, but only with the focus.
  void SetPadButtons(int bits);
  void MovePad(int dxMickeys, int dyMickeys);

 private:
  bool Counts() const { return captured_ && focused_; }
  // The buttons the program sees: the mouse's while they count, and the pad's.
  void TellButtons();

  CountingMouseDriver& mouse_;
  bool captured_ = false;
  bool focused_ = true;
  int buttons_ = 0;      // bit 0 left, bit 1 right, bit 2 middle
  int padButtons_ = 0;   // the same bits, held on a gamepad
  double pendingX_ = 0;  // motion below a whole mickey, kept for the next event
  double pendingY_ = 0;
};

}  // namespace platform
