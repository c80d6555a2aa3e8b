#pragma once
// The 17 x 13 grid that the flat and the carpet share: x swept in steps of
// pi/8 outside, y in steps of pi/6 inside, each pass a statement boundary.

#include "platform/machine.h"
#include "scene/angle_sweep.h"

namespace scene {

template <typename GridPointStep>
void SweepGrid(platform::Machine& machine, float piValue, GridPointStep&& step) {
  float x = 0;
  for (AngleSweep across(x, piValue, 8); across.Running(); across.Advance()) {
    machine.EventCheck();
    float y = 0;
    for (AngleSweep along(y, piValue, 6); along.Running(); along.Advance()) {
      machine.EventCheck();
      step(x, y);
    }
  }
}

}  // namespace scene
