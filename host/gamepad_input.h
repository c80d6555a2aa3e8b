#pragma once
// The pads' input by one set of rules for the window and the page: their
// mouse beside the real one, and the keys they type, Start only where the
// program looks for a key.

#include "host/gamepad_mapping.h"
#include "host/key_await.h"
#include "host/mouse_capture.h"

namespace platform {

class GamepadInput {
 public:
  // The pads' mouse goes through `capture`; `keyAwait` tells whether their
  // Start is a key, the backend telling it of the pictures and key waits.
  GamepadInput(MouseCapture& capture, const KeyAwait& keyAwait) : capture_(capture), keyAwait_(keyAwait) {}

  // A picture is shown: the pads' frame, the stick's motion with it. Gives
  // the frame, whose keys the backend hands the machine where its keys go.
  GamepadFrame Frame(const GamepadState& pads);
  // A button went down or up between pictures: the buttons alone.
  GamepadFrame Buttons(const GamepadState& pads);

 private:
  GamepadFrame Deliver(const GamepadFrame& frame);

  GamepadMapping mapping_;
  MouseCapture& capture_;
  const KeyAwait& keyAwait_;
};

}  // namespace platform
