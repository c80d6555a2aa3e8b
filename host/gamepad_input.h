#pragma once
// The pads' input by one set of rules for the window and the page: their
// mouse beside the real one, and the keys they type, Start only where the
// program looks for a key.

#include <cstdint>

#include "host/gamepad_mapping.h"
#include "host/mouse_capture.h"
#include "machine/mouse_driver.h"

namespace platform {

class GamepadInput {
 public:
  // The pads' mouse goes through `capture`; `driver` is the one the program
  // reads, whose reads tell a screen that the mouse steers from one that only
  // waits for a key.
  GamepadInput(MouseCapture& capture, const CountingMouseDriver& driver) : capture_(capture), driver_(driver) {}

  // A picture is shown: the pads' frame, the stick's motion with it. Gives
  // the frame, whose keys the backend hands the machine where its keys go.
  GamepadFrame Frame(const GamepadState& pads);
  // A button went down or up between pictures: the buttons alone.
  GamepadFrame Buttons(const GamepadState& pads);
  // The program waits for a key (the help screen): Start gives it one, until
  // the next picture says otherwise.
  void KeyWait() { keyAwaited_ = true; }

 private:
  GamepadFrame Deliver(const GamepadFrame& frame);

  GamepadMapping mapping_;
  MouseCapture& capture_;
  const CountingMouseDriver& driver_;
  std::uint64_t readsAtLastPicture_ = 0;
  bool keyAwaited_ = false;
};

}  // namespace platform
