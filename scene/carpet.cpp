#include "scene/carpet.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/bit_cast.h"
#include "platform/numeric.h"
#include "scene/carpet_heights.h"
#include "scene/grid_sweep.h"
#include "scene/in_range.h"
#include "scene/projection.h"

namespace scene {
namespace {

static_assert(platform::BitCast<std::uint32_t>(kWavePhaseStep) == 0x3947BA90u);

// Where the phase is taken back by whole turns: below 128 a phase step is
// still held to within 0.2 % of its value; from 128 on it rounds to 12 units
// of the last place instead of 12.5, and the ripple would run 4 % slow. The
// test is made once a frame, before the frame's 221 steps (0.042), so the
// limit leaves a whole frame's room below 128: a frame begun at 127.99 would
// end its steps past 128 and run 2.4 % slow.
constexpr float kPhaseWrapLimit = 127.0f;

}  // namespace

void DrawCarpet(platform::Machine& machine, ViewParameters& view) {
  machine.EventCheck();
  // BUGFIX: the phase grew without end, so in single precision its steps
  // rounded ever coarser until the ripple raced and then froze for good.
  // Taking it back by whole turns keeps the ripple's speed for any run; no
  // phase below the limit changes.
  if (view.wavePhase >= kPhaseWrapLimit) {
    view.wavePhase = static_cast<float>(std::fmod(static_cast<double>(view.wavePhase), 2.0 * std::numbers::pi));
  }

  machine.EventCheck();
  const float amplitude = static_cast<float>(static_cast<double>(view.piValue) / 3.0);
  const double a = amplitude;
  const double stepY = static_cast<double>(view.piValue) / 6.0;
  const double stepX = static_cast<double>(view.piValue) / 8.0;

  SweepGrid(machine, view.piValue, [&](float x, float y) {
    const double phi = view.wavePhase;
    const double dx = x, dy = y;

    // The three heights at this cell's phase, taken together: they are
    // pure arithmetic, so nothing can tell that they come before the steps
    // between them.
    CellHeights heights;
    CarpetCellHeights(dx - phi, dy - phi, (stepY - phi) + dy, (stepX - phi) + dx, a, heights);

    // The grid point itself.
    const float z0 = heights.z0;
    const ScreenPoint p0 = ProjectPoint(view, x, y, z0);
    machine.EventCheck();
    // Its neighbour one step forward along y.
    const float z1 = heights.z1;
    const float y1 = static_cast<float>(stepY + dy);
    const ScreenPoint p1 = ProjectPoint(view, x, y1, z1);
    machine.EventCheck();
    // The height of the neighbour along x, still at this cell's phase.
    const float z2 = heights.z2;
    machine.EventCheck();
    // The phase moves on between the third height and the third projection.
    view.wavePhase = static_cast<float>(static_cast<double>(view.wavePhase) + kWavePhaseStep);
    machine.EventCheck();
    // The neighbour one step forward along x.
    const float x2 = static_cast<float>(stepX + dx);
    const ScreenPoint p2 = ProjectPoint(view, x2, y, z2);
    machine.EventCheck();
    // Only the grid point is tested; both tests are always made.
    const float r1 = InRange(p0.screenX, -160, 160);
    const float r2 = InRange(p0.screenY, -100, 100);
    // The line along y first, then the line along x; the display clips
    // whatever of them falls outside the viewport.
    if ((platform::RoundToInt32(r1) & platform::RoundToInt32(r2)) != 0) {
      machine.display.Line({p0.screenX, p0.screenY}, {p1.screenX, p1.screenY});
      machine.display.Line({p0.screenX, p0.screenY}, {p2.screenX, p2.screenY});
    } else {
      machine.EventCheck();
    }
  });
}

}  // namespace scene
