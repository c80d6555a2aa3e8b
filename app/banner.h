#pragma once
#include "machine/machine.h"

namespace app {

// Row 1 of the text screen, white on green across all 80 columns.
void ShowBanner(platform::Machine& machine);

}  // namespace app
