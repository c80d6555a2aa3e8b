#pragma once
#include "machine/machine.h"
#include "scene/view_parameters.h"

namespace scene {

// A unit sphere of 21 x 21 points; the latitude counter is the shared phase.
void DrawSphere(platform::Machine& machine, ViewParameters& view);
// A flat 17 x 13 grid of points in the object's plane z = 0.
void DrawFlat(platform::Machine& machine, const ViewParameters& view);

}  // namespace scene
