#pragma once
#include <span>

#include "scene/view_parameters.h"

namespace scene {

struct ScreenPoint {
  float screenX = 0;
  float screenY = 0;
};

struct ObjectPoint {
  float pointX = 0;
  float pointY = 0;
  float pointZ = 0;
};

// Turns an object point by the three view angles, moves it by the three
// translations and divides by the depth. There is no test of the depth: at
// zero it gives infinities or NaN, which the display does not draw.
// Out of line on purpose, as ProjectPoints: their file is built without the
// vectorizer that loses a rounding here (scene/CMakeLists.txt), so no copy
// of this arithmetic may be inlined into another file.
ScreenPoint ProjectPoint(const ViewParameters& view, float pointX, float pointY, float pointZ);

// The same for many points at once, each exactly as ProjectPoint gives it:
// with no call between them the processor works on several points at a
// time. `projected` holds at least as many points as `points`.
void ProjectPoints(const ViewParameters& view, std::span<const ObjectPoint> points, std::span<ScreenPoint> projected);

}  // namespace scene
