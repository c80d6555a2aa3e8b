#pragma once
#include "machine/machine.h"
#include "scene/view_parameters.h"

namespace scene {

// The phase step of one carpet cell: the single nearest to 1/5250, 0x3947BA90.
inline constexpr float kWavePhaseStep = 0.000190476188f;

// The rippling line mesh on the 17 x 13 grid; advances the shared phase by
// one step per cell.
void DrawCarpet(platform::Machine& machine, ViewParameters& view);

}  // namespace scene
