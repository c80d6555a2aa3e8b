#pragma once
#include "scene/view_parameters.h"

namespace scene {

struct ScreenPoint {
  float screenX = 0;
  float screenY = 0;
};

// Turns an object point by the three view angles, moves it by the three
// translations and divides by the depth. There is no test of the depth: at
// zero it gives infinities or NaN, which the display does not draw.
ScreenPoint ProjectPoint(const ViewParameters& view, float pointX, float pointY, float pointZ);

}  // namespace scene
