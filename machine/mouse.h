#pragma once
// The program's side of the mouse driver: one generic call that passes four
// reals through the registers, and the three operations built on it.

#include <cstdint>

namespace platform {

class MouseDriver;

// The module-level mouse variables, signed 16-bit, 0 at program start.
struct MouseState {
  std::int16_t mousePresent = 0;
  std::int16_t buttonCode = 0;
  std::int16_t mouseDX = 0;
  std::int16_t mouseDY = 0;
};

void CallMouseDriver(MouseDriver& driver, float& ax, float& bx, float& cx, float& dx);
void ResetMouse(MouseDriver& driver, MouseState& mouse);
void ReadMouseButtons(MouseDriver& driver, MouseState& mouse);
void ReadMouseMotion(MouseDriver& driver, MouseState& mouse);

}  // namespace platform
