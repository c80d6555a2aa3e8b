/*
 * Maps the pads by whether a key is awaited at that moment, then passes on the mouse buttons even
 * when none is held, so releases arrive, but motion only when nonzero.
 */
#include "host/gamepad_input.h"

namespace platform {

GamepadFrame GamepadInput::Frame(const GamepadState& pads) {
  return Deliver(mapping_.Frame(pads, keyAwait_.KeyAwaited()));
}

GamepadFrame GamepadInput::Buttons(const GamepadState& pads) {
  return Deliver(mapping_.Buttons(pads, keyAwait_.KeyAwaited()));
}

GamepadFrame GamepadInput::Deliver(const GamepadFrame& frame) {
  capture_.SetPadButtons(frame.mouseButtons);
  if (frame.dxMickeys != 0 || frame.dyMickeys != 0) capture_.MovePad(frame.dxMickeys, frame.dyMickeys);
  return frame;
}

}  // namespace platform
