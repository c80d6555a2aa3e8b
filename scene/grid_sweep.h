#pragma once
// The 17 x 13 grid that the flat and the carpet share: x swept in steps of
// pi/8 outside, y in steps of pi/6 inside, each pass a statement boundary.

#include "machine/machine.h"
#include "scene/angle_sweep.h"

namespace scene {

// The grid's points in the sweep's order, `pass` made at the start of every
// pass of either loop.
template <typename Pass, typename GridPointStep>
void WalkGrid(float piValue, Pass&& pass, GridPointStep&& step) {
  float x = 0;
  for (AngleSweep across(x, piValue, 8); across.Running(); across.Advance()) {
    pass();
    float y = 0;
    for (AngleSweep along(y, piValue, 6); along.Running(); along.Advance()) {
      pass();
      step(x, y);
    }
  }
}

template <typename GridPointStep>
void SweepGrid(platform::Machine& machine, float piValue, GridPointStep&& step) {
  WalkGrid(
      piValue, [&machine] { machine.EventCheck(); }, step);
}

}  // namespace scene
