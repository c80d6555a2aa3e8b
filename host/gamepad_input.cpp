#include "host/gamepad_input.h"

namespace platform {

// A program that shows pictures without reading the mouse in between (the
// intro, the credits, the screens of its start) looks only for a key that
// ends them; one that reads the mouse every picture (the viewer) takes keys
// of its own, and Start is none of them.
GamepadFrame GamepadInput::Frame(const GamepadState& pads) {
  const std::uint64_t reads = driver_.MotionReads();
  keyAwaited_ = reads == readsAtLastPicture_;
  readsAtLastPicture_ = reads;
  return Deliver(mapping_.Frame(pads, keyAwaited_));
}

GamepadFrame GamepadInput::Buttons(const GamepadState& pads) { return Deliver(mapping_.Buttons(pads, keyAwaited_)); }

GamepadFrame GamepadInput::Deliver(const GamepadFrame& frame) {
  capture_.SetPadButtons(frame.mouseButtons);
  if (frame.dxMickeys != 0 || frame.dyMickeys != 0) capture_.MovePad(frame.dxMickeys, frame.dyMickeys);
  return frame;
}

}  // namespace platform
