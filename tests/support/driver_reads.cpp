/*
 * Makes two interrupt 33h calls on the driver and gathers their answers into one value.
 */
#include "tests/support/driver_reads.h"

namespace testing_support {

DriverRead ReadDriver(platform::MouseDriver& driver) {
  platform::MouseRegisters motion;
  motion.ax = 0x0B;
  driver.Interrupt33(motion);
  // A separate register set keeps the motion counts intact until the return.
  platform::MouseRegisters buttons;
  buttons.ax = 0x03;
  driver.Interrupt33(buttons);
  return DriverRead{motion.cx, motion.dx, buttons.bx};
}

}  // namespace testing_support
