#include "machine/mouse_driver.h"

#include <algorithm>

namespace platform {
namespace {

std::int16_t SaturatingAdd(std::int16_t counter, long long delta) {
  const long long sum = std::clamp<long long>(static_cast<long long>(counter) + std::clamp(delta, -65536LL, 65536LL),
                                              INT16_MIN, INT16_MAX);
  return static_cast<std::int16_t>(sum);
}

}  // namespace

void CountingMouseDriver::AddMotion(long long dxMickeys, long long dyMickeys) {
  motionX_ = SaturatingAdd(motionX_, dxMickeys);
  motionY_ = SaturatingAdd(motionY_, dyMickeys);
}

void CountingMouseDriver::Interrupt33(MouseRegisters& registers) {
  switch (registers.ax) {
    case 0x00:  // reset: AX = FFFFh when installed, BX = number of buttons
      registers.ax = -1;
      registers.bx = kButtonCount;
      motionX_ = 0;
      motionY_ = 0;
      wasReset_ = true;
      break;
    case 0x03:  // buttons in BX; the pointer position in CX, DX is not tracked
      registers.bx = buttons_;
      registers.cx = 0;
      registers.dx = 0;
      break;
    case 0x0B:  // motion counters since the last read, then cleared
      registers.cx = motionX_;
      registers.dx = motionY_;
      motionX_ = 0;
      motionY_ = 0;
      ++motionReads_;
      break;
    default:
      break;
  }
}

}  // namespace platform
