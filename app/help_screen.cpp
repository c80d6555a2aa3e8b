#include "app/help_screen.h"

#include "app/texts.h"

namespace app {

void ShowHelp(platform::Machine& machine) {
  // 1. No mode or colour is set: the text mode the program started in.
  machine.EventCheck();
  machine.display.Clear();
  // 2. The nineteen lines.
  for (std::string_view line : kHelpText) {
    machine.EventCheck();
    machine.display.WriteLine(line);
  }
  // 3. One key, thrown away; an extended key counts as one.
  machine.EventCheck();
  (void)machine.WaitKey();
}

}  // namespace app
