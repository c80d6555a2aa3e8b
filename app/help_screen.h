#pragma once
#include "machine/machine.h"

namespace app {

// The hints and warnings in text mode, then a wait for any one key.
void ShowHelp(platform::Machine& machine);

}  // namespace app
