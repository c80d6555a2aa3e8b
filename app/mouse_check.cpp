#include "app/mouse_check.h"

#include "app/texts.h"
#include "platform/run_end.h"

namespace app {

void CheckMouse(platform::Machine& machine, platform::MouseState& mouse) {
  // 5.
  machine.EventCheck();
  machine.display.SetCursor(2, 1);
  machine.display.Write(kMouseMessage);
  // 6.
  machine.EventCheck();
  platform::ResetMouse(machine.Mouse(), mouse);
  // 7. Only FFFFh counts as a driver.
  machine.EventCheck();
  if (mouse.mousePresent == -1) {
    machine.display.WriteLine(kMouseDone);
    return;
  }
  machine.EventCheck();
  machine.display.SetTextMode();  // already so: nothing on the screen changes
  machine.EventCheck();
  machine.display.WriteLine();
  machine.EventCheck();
  machine.display.WriteLine(kNoMouseMessage);
  machine.EventCheck();
  throw platform::ProgramEnd(0);
}

}  // namespace app
