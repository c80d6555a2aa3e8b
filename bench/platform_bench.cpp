// The costs of the display and the key trap, per frame of the viewer.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

#include "host/headless/png_writer.h"
#include "host/picture_hash.h"
#include "machine/display.h"
#include "machine/image_buffer.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "machine/screen_picture.h"

namespace {

using platform::Display;
using platform::ImageBuffer;
using platform::LogicalPoint;
using platform::PlaceAction;

// The viewer's drawing page: logical window (-160, -100)-(160, 100) over the viewport (11, 16)-(629, 334).
Display ViewerDisplay() {
  Display display;
  display.SetGraphicsMode();
  // Drawing goes to page 1 while page 0 is shown, so the drawing benchmarks read back page 1 and
  // the page copy reads back page 0.
  display.SelectPages(1, 0);
  display.SetLogicalWindow({-160, -100}, {160, 100});
  display.SetViewport(11, 16, 629, 334, 9);
  return display;
}

// Colour (x * 7 + y * 3) mod 16 on the drawing page, through no logical window.
void PaintPattern(Display& display) {
  for (int y = 0; y < Display::kHeight; ++y) {
    for (int x = 0; x < Display::kWidth; ++x) {
      // The pixel at (3, 2) gets 27 mod 16 = 11. Since 7 and 16 share no factor, any 16 neighbours
      // in a row hold all 16 colours.
      display.SetPixel({static_cast<float>(x), static_cast<float>(y)}, (x * 7 + y * 3) % 16);
    }
  }
}

void BM_PageCopy(benchmark::State& state) {
  Display display = ViewerDisplay();
  for (auto _ : state) {
    display.CopyPage(1, 0);
    benchmark::DoNotOptimize(display.PagePixels(0).data());
  }
  // Counts one byte a pixel for each copy.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * Display::kWidth * Display::kHeight);
}
BENCHMARK(BM_PageCopy);

void BM_ViewportClear(benchmark::State& state) {
  Display display = ViewerDisplay();
  for (auto _ : state) {
    display.Clear();
    benchmark::DoNotOptimize(display.PagePixels(1).data());
  }
}
BENCHMARK(BM_ViewportClear);

// 442 lines of 20 to 40 pixels inside the viewport, as a frame of the carpet draws.
void BM_CarpetLines442(benchmark::State& state) {
  // The fixed seed gives every run of a build the same lines, so its times can be compared.
  std::mt19937 random(442);
  std::uniform_real_distribution<float> centreX(-140, 140), centreY(-80, 80), angle(0, 6.2831853f), length(20, 40);
  std::vector<LogicalPoint> ends;
  for (int line = 0; line < 442; ++line) {
    // Declarators are evaluated left to right, which fixes the order of the four draws for each
    // line.
    const float x = centreX(random), y = centreY(random), a = angle(random), pixels = length(random);
    // Logical units per pixel: 320 / 618 across, 200 / 318 down.
    const float dx = pixels * std::cos(a) * 320 / 618, dy = pixels * std::sin(a) * 200 / 318;
    // Starts lie at even indices and ends at the odd ones after them, the pairs the timed loop
    // steps through. At angle 0, 30 pixels give dx = 30 * 320 / 618, about 15.5 units.
    ends.push_back({x, y});
    ends.push_back({x + dx, y + dy});
  }
  Display display = ViewerDisplay();
  for (auto _ : state) {
    for (std::size_t i = 0; i < ends.size(); i += 2) display.Line(ends[i], ends[i + 1]);
    benchmark::DoNotOptimize(display.PagePixels(1).data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 442);
}
BENCHMARK(BM_CarpetLines442);

// A carpet line whose far end projected to 1e30: clipped in floating point.
void BM_LineToAFarEnd(benchmark::State& state) {
  Display display = ViewerDisplay();
  for (auto _ : state) {
    // The far end is beyond the range of even a 64-bit integer, so it cannot be turned into a
    // pixel position before clipping.
    display.Line({10, 20}, {1e30f, -3e29f});
    benchmark::DoNotOptimize(display.PagePixels(1).data());
  }
}
BENCHMARK(BM_LineToAFarEnd);

// 663 pixels, as a frame of the sphere or the flat sets.
void BM_PixelWrites663(benchmark::State& state) {
  std::mt19937 random(663);
  // The window spans 320 of the 340 units across and 200 of the 210 down, so about one point in
  // ten falls outside.
  std::uniform_real_distribution<float> x(-170, 170), y(-105, 105);  // a few fall outside
  std::vector<LogicalPoint> points;
  for (int i = 0; i < 663; ++i) points.push_back({x(random), y(random)});
  Display display = ViewerDisplay();
  for (auto _ : state) {
    for (const LogicalPoint& point : points) display.SetPixel(point, 15);
    benchmark::DoNotOptimize(display.PagePixels(1).data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 663);
}
BENCHMARK(BM_PixelWrites663);

void BM_Capture200x28(benchmark::State& state) {
  Display display;
  display.SetGraphicsMode();
  PaintPattern(display);
  ImageBuffer image(8300);
  for (auto _ : state) {
    // Both corners belong to the image: columns 0 to 199 and rows 0 to 27.
    display.Capture({0, 0}, {199, 27}, image);
    benchmark::DoNotOptimize(image.Bytes());
  }
}
BENCHMARK(BM_Capture200x28);

void BM_Place200x28(benchmark::State& state, PlaceAction action) {
  Display display;
  display.SetGraphicsMode();
  PaintPattern(display);
  ImageBuffer image(8300);
  display.Capture({0, 0}, {199, 27}, image);
  // Set only after the capture, whose corners are pixel positions; under this window they would be
  // read as logical units.
  display.SetLogicalWindow({-160, -100}, {160, 100});
  for (auto _ : state) {
    // Across, (160 - 49.5) * 639 / 320 is about 220.7, and down, (100 - 13.5) * 349 / 200 is about
    // 150.9, which round to 221 and 151. With Xor, every second placing restores the pixels that
    // the one before it changed.
    display.Place({-49.5f, -13.5f}, image, action);  // the intro's title, at (221, 151)
    benchmark::DoNotOptimize(display.PagePixels(0).data());
  }
}
BENCHMARK_CAPTURE(BM_Place200x28, Copy, PlaceAction::Copy);
BENCHMARK_CAPTURE(BM_Place200x28, Xor, PlaceAction::Xor);

// Stands in for a window or a script. A wait for a key would have nobody to end it, so it throws
// instead of hanging the benchmark.
class IdleBackend final : public platform::Backend {
 public:
  void WaitForKey(platform::Machine&) override { throw std::logic_error("no input in a benchmark"); }
};

// The test before every statement, with nothing pending: per check.
void BM_EventCheckNothingPending(benchmark::State& state) {
  // The backend and the mouse driver are declared before the machine that is given them, and so
  // are destroyed after it.
  IdleBackend backend;
  platform::AbsentMouseDriver noMouse;
  platform::Machine machine(backend, noMouse, "");
  // The trap is armed and enabled but no key ever arrives, so the empty handler is there only to
  // make the trap a live one.
  machine.ArmKeyTrap(1, [] {});
  machine.EnableKeyTrap(1);
  // One check before the timing keeps any work peculiar to the first out of the result.
  machine.EventCheck();
  constexpr int kChecks = 1000;
  for (auto _ : state) {
    for (int i = 0; i < kChecks; ++i) {
      machine.EventCheck();
      // Makes the compiler assume that memory has changed, so that it cannot carry the machine's
      // state over from one check to the next.
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kChecks);
}
BENCHMARK(BM_EventCheckNothingPending);

void BM_RenderScreen(benchmark::State& state, bool graphics) {
  Display display;
  if (graphics) display.SetGraphicsMode();
  for (int row = 1; row <= 25; ++row) display.WriteLine("The quick brown fox jumps over the lazy dog 0123456789");
  // One picture is filled again in each iteration.
  platform::ScreenPicture picture;
  for (auto _ : state) {
    platform::RenderScreen(display, picture);
    benchmark::DoNotOptimize(picture.data());
  }
}
BENCHMARK_CAPTURE(BM_RenderScreen, Graphics, true);
BENCHMARK_CAPTURE(BM_RenderScreen, Text, false);

// The runner's --hashes pays this after every page copy.
void BM_PictureHash(benchmark::State& state, bool graphics) {
  Display display = ViewerDisplay();
  PaintPattern(display);
  // Shows the page the pattern was painted on; with page 0 still shown, the hash would be of a
  // picture without it.
  display.SelectPages(1, 1);
  if (!graphics) display.SetTextMode();
  for (auto _ : state) benchmark::DoNotOptimize(platform::PictureHash(display));
}
BENCHMARK_CAPTURE(BM_PictureHash, Graphics, true);
BENCHMARK_CAPTURE(BM_PictureHash, Text, false);

void BM_EncodeScreenPng(benchmark::State& state) {
  Display display = ViewerDisplay();
  PaintPattern(display);
  display.SelectPages(1, 1);
  // Rendered once, ahead of the loop, so that the time is the encoding's alone.
  const platform::ScreenPicture picture = platform::RenderScreen(display);
  std::vector<std::uint8_t> png;
  std::string error;
  for (auto _ : state) {
    if (!platform::EncodeIndexedPng(picture.data(), Display::kWidth, Display::kHeight, png, error)) {
      state.SkipWithError(error.c_str());
      // SkipWithError only marks the benchmark as failed; the loop has to be left explicitly.
      break;
    }
    benchmark::DoNotOptimize(png.data());
  }
}
BENCHMARK(BM_EncodeScreenPng);

}  // namespace
