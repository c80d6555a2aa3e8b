// Each stage of one pass of the viewer, and the pass's unavoidable work
// (the page copy, the viewport clear and the 1,326 sines of a carpet frame)
// measured the same way, as the floor that a whole pass is held against.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "machine/display.h"
#include "machine/image_buffer.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "machine/numeric.h"
#include "scene/angle_sweep.h"
#include "scene/carpet.h"
#include "scene/projection.h"
#include "scene/view_parameters.h"

namespace {

using platform::Display;

constexpr float kPiValue = 3.1415926f;

class IdleBackend final : public platform::Backend {
 public:
  void WaitForKey(platform::Machine&) override {}
};

// The display as the frame loop finds it: page 1 drawn on, the logical window
// over the viewport with its border.
void SetUpViewer(Display& display) {
  display.SetGraphicsMode();
  display.SelectPages(1, 0);
  display.SetLogicalWindow({-160, -100}, {160, 100});
  display.SetViewport(11, 16, 629, 334, 9);
}

// The initial view with this pass's sines and cosines.
scene::ViewParameters InitialView() {
  scene::ViewParameters view;
  view.focalLength = 400;
  view.viewAngle = {0, 2.3f, 0, -3.8999f};
  view.distance = 20.5f;
  view.offsetY = -0.5f;
  view.piValue = kPiValue;
  view.pointColour = 15;
  for (std::size_t i = 1; i <= 3; ++i) {
    view.viewSin[i] = platform::Sine(view.viewAngle[i]);
    view.viewCos[i] = platform::Cosine(view.viewAngle[i]);
  }
  return view;
}

// The 221 grid points of the carpet, x outer and y inner, as its sweeps make them.
std::vector<std::pair<float, float>> CarpetGrid() {
  std::vector<std::pair<float, float>> grid;
  float x = 0;
  for (scene::AngleSweep across(x, kPiValue, 8); across.Running(); across.Advance()) {
    float y = 0;
    for (scene::AngleSweep along(y, kPiValue, 6); along.Running(); along.Advance()) grid.emplace_back(x, y);
  }
  return grid;
}

// The carpet's phase one frame later, taken back by whole turns past 64 as
// the carpet takes it: the sines see the phases a long run gives them.
double NextFramePhase(double phase) {
  phase += 221.0 * scene::kWavePhaseStep;
  return phase >= 64 ? std::fmod(phase, 2 * std::numbers::pi) : phase;
}

// The 1,326 sines of a carpet frame: six per cell, with the cell's phase.
double CarpetSines(const std::vector<std::pair<float, float>>& grid, double phase) {
  const double stepY = kPiValue / 6.0, stepX = kPiValue / 8.0;
  double sum = 0;
  for (const auto& [x, y] : grid) {
    const double dx = x, dy = y;
    sum += std::sin(dx - phase) * std::sin(dy - phase);
    sum += std::sin(dx - phase) * std::sin((stepY - phase) + dy);
    sum += std::sin((stepX - phase) + dx) * std::sin(dy - phase);
    phase += scene::kWavePhaseStep;
  }
  return sum;
}

void BM_FrameStageViewSines(benchmark::State& state) {
  scene::ViewParameters view = InitialView();
  for (auto _ : state) {
    benchmark::DoNotOptimize(view.viewAngle.data());
    for (std::size_t i = 1; i <= 3; ++i) {
      view.viewSin[i] = platform::Sine(view.viewAngle[i]);
      view.viewCos[i] = platform::Cosine(view.viewAngle[i]);
    }
    benchmark::DoNotOptimize(view.viewSin.data());
  }
}
BENCHMARK(BM_FrameStageViewSines);

void BM_FrameStageCarpetSines1326(benchmark::State& state) {
  const auto grid = CarpetGrid();
  double phase = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CarpetSines(grid, phase));
    phase = NextFramePhase(phase);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1326);
}
BENCHMARK(BM_FrameStageCarpetSines1326);

void BM_FrameStageProjections663(benchmark::State& state) {
  const scene::ViewParameters view = InitialView();
  // Three points over each grid point, projected in one batch as the carpet does.
  std::vector<scene::ObjectPoint> points;
  for (const auto& [x, y] : CarpetGrid()) {
    for (int point = 0; point < 3; ++point) points.push_back({x, y, 0.25f * static_cast<float>(point)});
  }
  std::vector<scene::ScreenPoint> projected(points.size());
  for (auto _ : state) {
    scene::ProjectPoints(view, points, projected);
    benchmark::DoNotOptimize(projected.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 663);
}
BENCHMARK(BM_FrameStageProjections663);

// The lines of a carpet frame in the initial view, as the carpet hands them over.
void BM_FrameStageCarpetLines(benchmark::State& state) {
  IdleBackend backend;
  platform::AbsentMouseDriver noMouse;
  platform::Machine machine(backend, noMouse, "");
  SetUpViewer(machine.display);
  // Record the lines of one carpet frame by drawing it once through a
  // display that keeps the ends: the carpet draws from p0 to p1 and p2.
  scene::ViewParameters view = InitialView();
  std::vector<std::pair<platform::LogicalPoint, platform::LogicalPoint>> lines;
  {
    const auto grid = CarpetGrid();
    const double a = static_cast<float>(kPiValue / 3.0);
    const double stepY = kPiValue / 6.0, stepX = kPiValue / 8.0;
    double phi = 0;
    for (const auto& [x, y] : grid) {
      auto height = [&](double u, double v) { return static_cast<float>(std::sin(u) * std::sin(v) * a * a); };
      const scene::ScreenPoint p0 = scene::ProjectPoint(view, x, y, height(x - phi, y - phi));
      const scene::ScreenPoint p1 =
          scene::ProjectPoint(view, x, static_cast<float>(stepY + y), height(x - phi, (stepY - phi) + y));
      const scene::ScreenPoint p2 =
          scene::ProjectPoint(view, static_cast<float>(stepX + x), y, height((stepX - phi) + x, y - phi));
      phi += scene::kWavePhaseStep;
      if (p0.screenX >= -160 && p0.screenX <= 160 && p0.screenY >= -100 && p0.screenY <= 100) {
        lines.push_back({{p0.screenX, p0.screenY}, {p1.screenX, p1.screenY}});
        lines.push_back({{p0.screenX, p0.screenY}, {p2.screenX, p2.screenY}});
      }
    }
  }
  const std::uint64_t stepsBefore = machine.display.PixelSteps();
  for (auto _ : state) {
    for (const auto& [from, to] : lines) machine.display.Line(from, to);
    benchmark::DoNotOptimize(machine.display.PagePixels(1).data());
  }
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["pixels"] =
      static_cast<double>(machine.display.PixelSteps() - stepsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameStageCarpetLines);

// The whole carpet generator: sines, projections, tests and lines.
void BM_FrameStageDrawCarpet(benchmark::State& state) {
  IdleBackend backend;
  platform::AbsentMouseDriver noMouse;
  platform::Machine machine(backend, noMouse, "");
  SetUpViewer(machine.display);
  scene::ViewParameters view = InitialView();
  for (auto _ : state) {
    scene::DrawCarpet(machine, view);
    benchmark::DoNotOptimize(machine.display.PagePixels(1).data());
  }
}
BENCHMARK(BM_FrameStageDrawCarpet);

void BM_FrameStagePageCopy224000Bytes(benchmark::State& state) {
  Display display;
  SetUpViewer(display);
  for (auto _ : state) {
    display.CopyPage(1, 0);
    benchmark::DoNotOptimize(display.PagePixels(0).data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * Display::kWidth * Display::kHeight);
}
BENCHMARK(BM_FrameStagePageCopy224000Bytes);

void BM_FrameStageViewportClear(benchmark::State& state) {
  Display display;
  SetUpViewer(display);
  for (auto _ : state) {
    display.Clear();
    benchmark::DoNotOptimize(display.PagePixels(1).data());
  }
}
BENCHMARK(BM_FrameStageViewportClear);

void BM_FrameStageStatusLine(benchmark::State& state) {
  Display display;
  SetUpViewer(display);
  const std::string mode = " Rotating X,Z", name = "carpet", title = "Kelmorandite v1.0  ";
  for (auto _ : state) {
    display.SetCursor(1, 1);
    display.WriteLine(mode + "  - " + name);
    display.SetCursor(1, 80 - static_cast<int>(title.size()));
    display.WriteLine(title);
    display.Box({-160, -100}, {160, 100}, 9);
    benchmark::DoNotOptimize(display.PagePixels(1).data());
  }
}
BENCHMARK(BM_FrameStageStatusLine);

// The logo placed by exclusive-or: 119 x 11 pixels at the bottom left.
void BM_FrameStageLogo(benchmark::State& state) {
  Display display;
  SetUpViewer(display);
  platform::ImageBuffer logo(1300);
  for (int x = -160; x <= -100; x += 3)
    display.Line({static_cast<float>(x), 93}, {static_cast<float>(x + 5), 100}, x & 15);
  display.Capture({-159, 93}, {-97.86f, 99.37f}, logo);
  for (auto _ : state) {
    display.Place({-159, 93}, logo, platform::PlaceAction::Xor);
    benchmark::DoNotOptimize(display.PagePixels(1).data());
  }
  state.counters["width"] = logo.Width();
  state.counters["height"] = logo.Height();
}
BENCHMARK(BM_FrameStageLogo);

// What no pass can do without: the page copy, the viewport clear and the
// 1,326 sines of a carpet frame.
void BM_FramePassFloor(benchmark::State& state) {
  Display display;
  SetUpViewer(display);
  const auto grid = CarpetGrid();
  double phase = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CarpetSines(grid, phase));
    phase = NextFramePhase(phase);
    display.CopyPage(1, 0);
    display.Clear();
    benchmark::DoNotOptimize(display.PagePixels(0).data());
  }
}
BENCHMARK(BM_FramePassFloor);

}  // namespace
