#include "app/help_screen.h"

#include "app/texts.h"

namespace app {

void ShowHelp(platform::Machine& machine) {
  // No mode or colour is set: the text mode the program started in, light
  // grey on black.
  machine.display.Clear();
  for (std::string_view line : kHelpText) machine.display.WriteLine(line);
  // One key, thrown away; an extended key counts as one.
  (void)machine.WaitKey();
}

}  // namespace app
