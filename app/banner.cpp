/*
 * Clears the screen, writes the banner line in its own colours, then sets light grey on black.
 */
#include "app/banner.h"

#include "app/texts.h"

namespace app {

void ShowBanner(platform::Machine& machine) {
  machine.display.Clear();
  machine.display.SetColours(15, 2);
  machine.display.WriteLine(kBannerText);
  machine.display.SetColours(7, 0);
}

}  // namespace app
