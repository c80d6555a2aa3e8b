#include "scene/carpet.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <span>

#include "machine/bit_cast.h"
#include "machine/numeric.h"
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

// 17 x 13 grid points: the sweeps from -pi to pi in steps of pi/8 and pi/6
// make 17 and 13 passes for the program's pi, and no more for any other.
constexpr std::size_t kCellsAFrame = 221;
constexpr std::size_t kPointsAFrame = 3 * kCellsAFrame;

// The points of one frame, three a cell in the order of the cells: the grid
// point, its neighbour along y, its neighbour along x. Held in place, not on
// the heap: a frame allocates nothing, and with nothing to free, the 442
// line calls of the frame need no cleanup path around them.
struct CarpetFrame {
  std::array<ScreenPoint, kPointsAFrame> projected;
  std::array<platform::MappedPoint, kPointsAFrame> mapped;
};

// Every cell of a frame in the carpet's order, each at its own phase: the
// frame's sweeps and phase steps worked through on copies, the heights, the
// projections and the line ends mapped onto the device, nothing drawn and
// nothing in the view changed.
CarpetFrame ComputeFrame(const ViewParameters& view, const platform::Display& display) {
  const float amplitude = static_cast<float>(static_cast<double>(view.piValue) / 3.0);
  const double a = amplitude;
  const double stepY = static_cast<double>(view.piValue) / 6.0;
  const double stepX = static_cast<double>(view.piValue) / 8.0;

  CarpetFrame frame;
  std::array<ObjectPoint, kPointsAFrame> points;
  std::size_t count = 0;
  float phase = view.wavePhase;
  WalkGrid(
      view.piValue, [] {},
      [&](float x, float y) {
        const double phi = phase;
        const double dx = x, dy = y;
        // The three heights at this cell's phase.
        CellHeights heights;
        CarpetCellHeights(dx - phi, dy - phi, (stepY - phi) + dy, (stepX - phi) + dx, a, heights);
        points.at(count++) = {x, y, heights.z0};
        points.at(count++) = {x, static_cast<float>(stepY + dy), heights.z1};
        points.at(count++) = {static_cast<float>(stepX + dx), y, heights.z2};
        phase = static_cast<float>(static_cast<double>(phase) + kWavePhaseStep);
      });

  const std::span<const ObjectPoint> objectPoints(points.data(), count);
  const std::span<ScreenPoint> projected(frame.projected.data(), count);
  ProjectPoints(view, objectPoints, projected);
  std::array<platform::LogicalPoint, kPointsAFrame> ends;
  for (std::size_t i = 0; i < count; ++i) ends[i] = {projected[i].screenX, projected[i].screenY};
  display.MapPoints(std::span<const platform::LogicalPoint>(ends.data(), count),
                    std::span<platform::MappedPoint>(frame.mapped.data(), count));
  return frame;
}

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
  // Every height and every projection of the frame first, in batches: they
  // are pure arithmetic on a view that nothing changes while the carpet is
  // drawn (the trap that could take control between the steps never comes
  // back), so nothing can tell that they come before the steps below.
  const CarpetFrame frame = ComputeFrame(view, machine.display);

  std::size_t cell = 0;
  SweepGrid(machine, view.piValue, [&](float, float) {
    const platform::MappedPoint* const ends = &frame.mapped[3 * cell];
    const ScreenPoint p0 = frame.projected[3 * cell];
    ++cell;
    // The cell's steps keep their boundaries: after the grid point, after
    // its neighbour along y, after the height of its neighbour along x.
    machine.EventCheck();
    machine.EventCheck();
    machine.EventCheck();
    // The phase moves on between the third height and the third projection.
    view.wavePhase = static_cast<float>(static_cast<double>(view.wavePhase) + kWavePhaseStep);
    machine.EventCheck();
    // After the neighbour along x.
    machine.EventCheck();
    // Only the grid point is tested; both tests are always made.
    const float r1 = InRange(p0.screenX, -160, 160);
    const float r2 = InRange(p0.screenY, -100, 100);
    // The line along y first, then the line along x; the display clips
    // whatever of them falls outside the viewport. The grid point is mapped
    // onto the device once for both.
    if ((platform::RoundToInt32(r1) & platform::RoundToInt32(r2)) != 0) {
      machine.display.MappedLine(ends[0], ends[1]);
      machine.display.MappedLine(ends[0], ends[2]);
    } else {
      machine.EventCheck();
    }
  });
}

}  // namespace scene
