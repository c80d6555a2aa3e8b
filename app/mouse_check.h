#pragma once
#include "machine/machine.h"
#include "machine/mouse.h"

namespace app {

// Start-up's mouse check: resets the driver and, without one, ends the
// program in text mode with its message.
void CheckMouse(platform::Machine& machine, platform::MouseState& mouse);

}  // namespace app
