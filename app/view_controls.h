#pragma once
#include <string>

#include "platform/mouse.h"
#include "scene/view_parameters.h"

namespace app {

// Applies one mouse read to the view by the button state and gives the mode
// text that names what was done.
std::string ApplyMouseControls(scene::ViewParameters& view, const platform::MouseState& mouse);

}  // namespace app
