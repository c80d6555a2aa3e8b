#include "app/banner.h"

#include "app/texts.h"

namespace app {

void ShowBanner(platform::Machine& machine) {
  machine.EventCheck();
  machine.display.Clear();
  machine.EventCheck();
  machine.display.SetColours(15, 2);
  machine.EventCheck();
  machine.display.WriteLine(kBannerText);
  machine.EventCheck();
  machine.display.SetColours(7, 0);
}

}  // namespace app
