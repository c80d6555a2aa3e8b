#pragma once
// What the program's next reads of a mouse driver find: the motion counters
// (function 0Bh), then the buttons (function 3), as the frame loop reads them.

#include "machine/mouse_driver.h"

namespace testing_support {

struct DriverRead {
  int dx, dy, buttons;
  bool operator==(const DriverRead&) const = default;
};

DriverRead ReadDriver(platform::MouseDriver& driver);

}  // namespace testing_support
