#pragma once
#include <string>

#include "machine/machine.h"
#include "machine/mouse.h"
#include "scene/view_parameters.h"

namespace app {

// Applies one mouse read to the view by the button state and gives the mode
// text that names what was done.
std::string ApplyMouseControls(platform::Machine& machine, scene::ViewParameters& view,
                               const platform::MouseState& mouse);

}  // namespace app
