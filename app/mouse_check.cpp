#include "app/mouse_check.h"

#include "app/texts.h"
#include "platform/run_end.h"

namespace app {

void CheckMouse(platform::Machine& machine, platform::MouseState& mouse) {
  platform::Display& display = machine.display;
  display.SetCursor(2, 1);
  display.Write(kMouseMessage);
  machine.ResetMouse(mouse);
  // Only FFFFh counts as a driver.
  machine.EventCheck();
  if (mouse.mousePresent == -1) {
    display.WriteLine(kMouseDone);
    return;
  }
  display.SetTextMode();  // already so: nothing on the screen changes
  display.WriteLine();
  display.WriteLine(kNoMouseMessage);
  machine.EventCheck();
  throw platform::ProgramEnd(0);
}

}  // namespace app
