// One picture of the carpet, scaled to 1280 x 960, into the encoder's pixels:
// by swscale's general conversion (what the videos used) and by the table of
// the 16 colours (what they use), which give the same planes.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "frontends/common/scripted_run.h"
#include "host/headless/script.h"
#include "host/picture_scaling.h"
#include "host/video/ffmpeg/palette_planes.h"
#include "machine/screen_picture.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace {

constexpr int kWidth = 1280, kHeight = 960;

// av_frame_free takes the address of the pointer and sets it to null; frame is this call's own
// copy, so the unique_ptr is not disturbed.
struct FrameDeleter {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

struct Picture {
  std::vector<std::uint8_t> indices;
  std::unique_ptr<AVFrame, FrameDeleter> frame;
};

// Runs the demo to its 30th page copy, past both script events (frames 0 and 5), then scales that
// screen to one palette index a pixel. The frame gets buffers for the output but no picture yet.
// Callers do this before their timed loop.
Picture CarpetPicture(AVPixelFormat pixels) {
  app::ScriptedRun run(platform::ParseScript("0 key space\n5 mouse 40 25 1\n"), ":", true);
  run.Run({30, std::nullopt});
  Picture picture{std::vector<std::uint8_t>(kWidth * kHeight),
                  std::unique_ptr<AVFrame, FrameDeleter>(av_frame_alloc())};
  platform::PictureScaler(kWidth, kHeight)
      .Scale(platform::RenderScreen(run.Machine().display), picture.indices.data(), kWidth);
  picture.frame->format = pixels;
  picture.frame->width = kWidth;
  picture.frame->height = kHeight;
  // The buffers are sized from format, width and height, so those must be set first. Alignment 0
  // leaves the row padding to the library, so linesize can exceed the visible width; a failure
  // leaves frame null, which both benchmarks test.
  if (av_frame_get_buffer(picture.frame.get(), 0) != 0) picture.frame.reset();
  return picture;
}

void BM_VideoColoursBySwscale(benchmark::State& state, AVPixelFormat pixels) {
  Picture picture = CarpetPicture(pixels);
  SwsContext* scaler = platform::video::MakePaletteScaler(kWidth, kHeight, pixels);
  if (scaler == nullptr || !picture.frame) {
    state.SkipWithError("no conversion");
    return;
  }
  const std::array<std::uint32_t, 256> palette = platform::video::IndexedPalette();
  // A paletted source has the indices in plane 0 and the 256 colours of 32 bits in plane 1; the
  // palette has no rows, hence its pitch of 0.
  const std::uint8_t* const source[4] = {picture.indices.data(), reinterpret_cast<const std::uint8_t*>(palette.data()),
                                         nullptr, nullptr};
  const int sourcePitch[4] = {kWidth, 0, 0, 0};
  for (auto _ : state) {
    sws_scale(scaler, source, sourcePitch, 0, kHeight, picture.frame->data, picture.frame->linesize);
    // Makes the compiler treat the planes as read, so the writes cannot be dropped.
    benchmark::ClobberMemory();
  }
  sws_freeContext(scaler);
}
BENCHMARK_CAPTURE(BM_VideoColoursBySwscale, yuv420p, AV_PIX_FMT_YUV420P)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_VideoColoursBySwscale, bgr0, AV_PIX_FMT_BGR0)->Unit(benchmark::kMicrosecond);

void BM_VideoColoursByTable(benchmark::State& state, AVPixelFormat pixels) {
  Picture picture = CarpetPicture(pixels);
  platform::video::PalettePlanes planes;
  std::string error;
  // Prepare runs once here, so the loop times Convert alone.
  if (!planes.Prepare(pixels, error) || !picture.frame) {
    state.SkipWithError("no conversion");
    return;
  }
  for (auto _ : state) {
    planes.Convert(picture.indices.data(), kWidth, kHeight, *picture.frame);
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_VideoColoursByTable, yuv420p, AV_PIX_FMT_YUV420P)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_VideoColoursByTable, bgr0, AV_PIX_FMT_BGR0)->Unit(benchmark::kMicrosecond);

}  // namespace
