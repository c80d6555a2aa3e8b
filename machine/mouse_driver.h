#pragma once
// What stands behind software interrupt 33h: a mouse driver that answers
// function 0 (reset), 3 (buttons and position) and 0Bh (motion counters).

#include <cstdint>

namespace platform {

struct MouseRegisters {
  std::int16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

class MouseDriver {
 public:
  virtual ~MouseDriver() = default;
  virtual void Interrupt33(MouseRegisters& registers) = 0;
};

// Nothing installed behind the vector, as on a PC without a mouse driver:
// the registers come back as they went in.
class AbsentMouseDriver final : public MouseDriver {
 public:
  void Interrupt33(MouseRegisters& /*registers*/) override {}
};

// A driver that counts motion in mickeys between reads and tracks the buttons,
// fed by a backend. The counters saturate at the 16-bit limits rather than
// wrap, so a wild motion never turns round.
class CountingMouseDriver : public MouseDriver {
 public:
  static constexpr int kButtonCount = 3;

  void AddMotion(long long dxMickeys, long long dyMickeys);
  void SetButtons(int buttons) { buttons_ = static_cast<std::int16_t>(buttons & 7); }
  // Whether the program has reset the driver: from then on it reads the mouse.
  bool WasReset() const { return wasReset_; }
  // How often the program has read the motion counters: a host can tell a
  // screen that the mouse steers from one that only waits for a key.
  std::uint64_t MotionReads() const { return motionReads_; }

  void Interrupt33(MouseRegisters& registers) override;

 private:
  std::int16_t buttons_ = 0;
  std::int16_t motionX_ = 0;
  std::int16_t motionY_ = 0;
  bool wasReset_ = false;
  std::uint64_t motionReads_ = 0;
};

}  // namespace platform
