#include "host/gamepad_mapping.h"

#include <algorithm>
#include <cmath>

#include "machine/numeric.h"
#include "machine/pc_keys.h"

namespace platform {
namespace {

// A stick's reading kept to its travel; one that says nothing sensible is at rest.
double OnTheTravel(float value) {
  if (std::isnan(value)) return 0;
  return std::clamp(static_cast<double>(value), -1.0, 1.0);
}

double DeflectionOf(const GamepadState& pad) {
  const double x = OnTheTravel(pad.stickX), y = OnTheTravel(pad.stickY);
  return std::sqrt(x * x + y * y);
}

// The mouse buttons of the face buttons: A the left, B the right, X the
// middle (the zoom); Y is left free.
int MouseButtonsOf(unsigned buttons) {
  int bits = 0;
  if ((buttons & kPadA) != 0) bits |= 1;
  if ((buttons & kPadB) != 0) bits |= 2;
  if ((buttons & kPadX) != 0) bits |= 4;
  return bits;
}

}  // namespace

GamepadState CombinedPads(std::span<const GamepadState> pads) {
  GamepadState combined;
  double furthest = -1;
  for (const GamepadState& pad : pads) {
    combined.buttons |= pad.buttons;
    const double deflection = DeflectionOf(pad);
    if (deflection > furthest) {
      furthest = deflection;
      combined.stickX = pad.stickX;
      combined.stickY = pad.stickY;
    }
  }
  return combined;
}

GamepadFrame GamepadMapping::Frame(const GamepadState& pad, bool keyAwaited) {
  GamepadFrame frame = Buttons(pad, keyAwaited);
  Move(pad, frame);
  return frame;
}

GamepadFrame GamepadMapping::Buttons(const GamepadState& pad, bool keyAwaited) {
  const unsigned pressed = pad.buttons & ~held_;
  held_ = pad.buttons;
  GamepadFrame frame;
  frame.mouseButtons = MouseButtonsOf(pad.buttons);
  if ((pressed & kPadLeftShoulder) != 0) frame.Type(StrokeForCharacter('-', {}));
  if ((pressed & kPadRightShoulder) != 0) frame.Type(StrokeForCharacter('+', {}));
  if ((pressed & kPadStart) != 0 && keyAwaited) frame.Type(StrokeFor(NamedKey::Enter, {}));
  if ((pressed & kPadBack) != 0) frame.Type(StrokeFor(NamedKey::F1, {}));
  return frame;
}

// The speed grows with the square of the deflection past the dead zone: fine
// steps near the middle, the full speed at the rim. The direction is the
// stick's own, so that a diagonal is no faster than a straight push.
void GamepadMapping::Move(const GamepadState& pad, GamepadFrame& frame) {
  const double deflection = DeflectionOf(pad);
  if (!(deflection > kDeadZone)) {
    // At rest nothing moves, and what was not yet a whole mickey is dropped:
    // the next push starts from nothing.
    carryX_ = carryY_ = 0;
    return;
  }
  const double past = (std::min(deflection, 1.0) - kDeadZone) / (1.0 - kDeadZone);
  const double speed = kFullSpeedMickeys * past * past;
  const double dueX = carryX_ + speed * OnTheTravel(pad.stickX) / deflection;
  const double dueY = carryY_ + speed * OnTheTravel(pad.stickY) / deflection;
  const double wholeX = RoundToNearestEven(dueX), wholeY = RoundToNearestEven(dueY);
  frame.dxMickeys = static_cast<int>(wholeX);
  frame.dyMickeys = static_cast<int>(wholeY);
  carryX_ = static_cast<float>(dueX - wholeX);
  carryY_ = static_cast<float>(dueY - wholeY);
}

}  // namespace platform
