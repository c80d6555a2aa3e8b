/*
 * Plots the sphere and the flat as single pixels, sending every object point through the same
 * projection to the display. The flat only reads the view, while the sphere's outer loop counts in
 * the view's shared phase and so changes it.
 */
#include "scene/point_objects.h"

#include <cmath>

#include "machine/numeric.h"
#include "scene/angle_sweep.h"
#include "scene/grid_sweep.h"
#include "scene/projection.h"

namespace scene {
namespace {

void PlotPoint(platform::Machine& machine, const ViewParameters& view, float x, float y, float z) {
  const ScreenPoint point = ProjectPoint(view, x, y, z);
  machine.display.SetPixel({point.screenX, point.screenY}, platform::RoundToInt32(view.pointColour));
}

}  // namespace

// The sweep overwrites the phase with -piValue at the start and leaves it just above piValue at
// the end.
void DrawSphere(platform::Machine& machine, ViewParameters& view) {
  machine.EventCheck();
  // The latitude runs over the whole circle, so every ring is drawn twice.
  for (AngleSweep latitude(view.wavePhase, view.piValue, 10); latitude.Running(); latitude.Advance()) {
    machine.EventCheck();
    const float sinPhi = platform::Sine(view.wavePhase);
    machine.EventCheck();
    const float cosPhi = platform::Cosine(view.wavePhase);
    float theta = 0;
    for (AngleSweep longitude(theta, view.piValue, 10); longitude.Running(); longitude.Advance()) {
      machine.EventCheck();
      // cosPhi scales the ring's radius: 1 at latitude 0, nearly 0 at pi/2, where the ring shrinks
      // to a pole.
      const float x = static_cast<float>(std::sin(static_cast<double>(theta)) * cosPhi);
      machine.EventCheck();
      const float y = static_cast<float>(std::cos(static_cast<double>(theta)) * cosPhi);
      machine.EventCheck();
      const float z = sinPhi;
      machine.EventCheck();
      PlotPoint(machine, view, x, y, z);
    }
  }
}

void DrawFlat(platform::Machine& machine, const ViewParameters& view) {
  machine.EventCheck();
  // SweepGrid already makes the event checks, one a column and one a point.
  SweepGrid(machine, view.piValue, [&](float x, float y) { PlotPoint(machine, view, x, y, 0); });
}

}  // namespace scene
