/*
 * Passes mouse calls through 16-bit registers, the function number in ax, and stores the answers
 * in MouseState.
 */
#include "machine/mouse.h"

#include "machine/mouse_driver.h"
#include "machine/numeric.h"

namespace platform {

void CallMouseDriver(MouseDriver& driver, float& ax, float& bx, float& cx, float& dx) {
  MouseRegisters registers;
  registers.ax = RoundToInt16(ax);
  registers.bx = RoundToInt16(bx);
  registers.cx = RoundToInt16(cx);
  registers.dx = RoundToInt16(dx);
  driver.Interrupt33(registers);
  // A float holds every 16-bit value exactly, so the callers' casts back lose nothing.
  ax = registers.ax;
  bx = registers.bx;
  cx = registers.cx;
  dx = registers.dx;
}

void ResetMouse(MouseDriver& driver, MouseState& mouse) {
  float ax = 0, bx = 0, cx = 0, dx = 0;
  CallMouseDriver(driver, ax, bx, cx, dx);
  // AbsentMouseDriver leaves ax at 0, so mousePresent becomes 0; CountingMouseDriver answers -1.
  mouse.mousePresent = static_cast<std::int16_t>(ax);
}

void ReadMouseButtons(MouseDriver& driver, MouseState& mouse) {
  float ax = 3, bx = 0, cx = 0, dx = 0;
  CallMouseDriver(driver, ax, bx, cx, dx);
  mouse.buttonCode = static_cast<std::int16_t>(bx);
}

void ReadMouseMotion(MouseDriver& driver, MouseState& mouse) {
  float ax = 11, bx = 0, cx = 0, dx = 0;
  CallMouseDriver(driver, ax, bx, cx, dx);
  // CountingMouseDriver clears its counters on this read, so the same motion is not delivered
  // twice.
  mouse.mouseDX = static_cast<std::int16_t>(cx);
  mouse.mouseDY = static_cast<std::int16_t>(dx);
}

}  // namespace platform
