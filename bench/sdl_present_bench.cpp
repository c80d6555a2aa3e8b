// One presentation of the window: the picture of colour indices painted as
// pixels and brought to the screen, on SDL's dummy video driver (no X server,
// no graphics card: the path of a machine without one).

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "frontends/common/scripted_run.h"
#include "host/sdl/picture_painter.h"
#include "host/sdl/sdl_backend.h"
#include "host/stop_signals.h"
#include "machine/display.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "machine/screen_picture.h"

namespace {

platform::ScreenPicture TestPicture() {
  platform::ScreenPicture picture{};
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>((i / 3 + i / 640) % 16);
  return picture;
}

// The processor's share alone: indices to 32-bit pixels at the shown size.
void BM_PaintPicture(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const platform::ScreenPicture picture = TestPicture();
  platform::sdl::PicturePainter::Colours colours{};
  for (std::uint32_t i = 0; i < 16; ++i) colours[i] = i * 0x111111u;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  platform::sdl::PicturePainter painter;
  for (auto _ : state) {
    painter.Paint(picture, colours, pixels.data(), width * 4, width, height);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_PaintPicture)->Args({640, 350})->Args({640, 480})->Args({1280, 960})->Args({2880, 2160});

// Paints the pictures in turn, over and over, each into the pixels of the
// one before, at the benchmark's size (and sharp where a third argument is 1).
void PaintInTurn(benchmark::State& state, const std::vector<platform::ScreenPicture>& pictures) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const bool sharp = state.range(2) != 0;
  platform::sdl::PicturePainter::Colours colours{};
  for (std::uint32_t i = 0; i < 16; ++i) colours[i] = i * 0x111111u;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  platform::sdl::PicturePainter painter;
  painter.SetSharp(sharp);
  platform::ScreenPicture painted{};
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        painter.PaintChanges(pictures[next], painted, colours, pixels.data(), width * 4, width, height));
    benchmark::ClobberMemory();
    next = (next + 1) % pictures.size();
  }
}

// The window's usual paint: into the pixels painted last, a picture of which
// a carpet-sized band changed (200 rows, 320 columns each).
void BM_PaintChanges(benchmark::State& state) {
  std::vector<platform::ScreenPicture> pictures{TestPicture(), TestPicture()};
  for (int y = 60; y < 260; ++y) {
    for (int x = 160; x < 480; ++x) pictures[1][static_cast<std::size_t>(y * 640 + x)] ^= 5;
  }
  PaintInTurn(state, pictures);
}
BENCHMARK(BM_PaintChanges)
    ->Args({640, 480, 0})
    ->Args({1280, 960, 0})
    ->Args({2880, 2160, 0})
    ->Args({1440, 1080, 0})
    ->Args({1440, 1080, 1});

// The window's paint as the viewer makes it: consecutive pictures of the
// rippling carpet.
void BM_PaintCarpet(benchmark::State& state) {
  constexpr std::uint64_t kSettled = 10;
  constexpr std::uint64_t kPictures = 120;
  std::vector<platform::ScreenPicture> pictures;
  app::ScriptedRun run(platform::ParseScript("0 key space\n"), ":", true);
  run.Run({kSettled + kPictures, std::nullopt}, [&](std::uint64_t pageCopies) {
    if (pageCopies > kSettled) pictures.push_back(platform::RenderScreen(run.Machine().display));
  });
  PaintInTurn(state, pictures);
}
BENCHMARK(BM_PaintCarpet)
    ->Args({640, 480, 0})
    ->Args({1280, 960, 0})
    ->Args({1440, 1080, 0})
    ->Args({1440, 1080, 1})
    ->Args({1024, 768, 1});

// A whole presentation as the frame loop makes it: the page copy onto the
// displayed page, the picture read from the display, painted and shown, with
// the pacing off.
void BM_PresentPageCopy(benchmark::State& state) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  platform::CountingMouseDriver mouse;
  const platform::StopSignals stopSignals;
  platform::sdl::NoPumpTicker noTicker;
  platform::sdl::WindowSettings unpaced;
  unpaced.frameRateHz = 0;
  auto window = std::make_unique<platform::sdl::SdlBackend>(unpaced, mouse, stopSignals, noTicker);
  SDL_SetWindowSize(window->Window(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  SDL_PumpEvents();
  auto machine = std::make_unique<platform::Machine>(*window, mouse, "");
  platform::Display& display = machine->display;
  display.SetGraphicsMode();
  display.SelectPages(1, 0);
  display.SetLogicalWindow({0, 0}, {639, 349});
  for (int i = 0; i < 200; ++i) display.Line({0, static_cast<float>(i)}, {639, 349 - static_cast<float>(i)}, i % 16);
  for (auto _ : state) display.CopyPage(1, 0);
  state.counters["paints_on_the_processor"] = window->PaintsOnTheProcessor() ? 1 : 0;
  machine.reset();
  window.reset();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
}
BENCHMARK(BM_PresentPageCopy)->Args({640, 480})->Args({1280, 960})->Unit(benchmark::kMicrosecond);

}  // namespace
