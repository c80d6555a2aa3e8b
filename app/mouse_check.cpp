#include "app/mouse_check.h"

#include "app/texts.h"
#include "machine/run_end.h"

namespace app {

void CheckMouse(platform::Machine& machine, platform::MouseState& mouse) {
  platform::Display& display = machine.display;
  display.WriteAt(2, 1, kMouseMessage);
  machine.ResetMouse(mouse);
  // Only FFFFh counts as a driver.
  if (mouse.mousePresent == -1) {
    display.WriteLine(kMouseDone);
    return;
  }
  machine.EventCheck();   // the driver test's boundary, as no "Done" began the step
  display.SetTextMode();  // already so: nothing on the screen changes
  display.WriteLine();
  display.WriteLine(kNoMouseMessage);
  machine.EventCheck();
  throw platform::ProgramEnd(0);
}

}  // namespace app
