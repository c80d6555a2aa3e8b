// The screen pictures' PNG compression: each way zlib and libpng could pack
// the program's pictures, by time and by size, so that the picture module's
// choice (ScreenPictureCompression) is one this table shows best.

#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/common/scripted_run.h"
#include "host/headless/png_encoder.h"
#include "host/headless/script.h"
#include "machine/run_end.h"
#include "machine/screen_picture.h"

namespace {

using platform::PngCompression;

// The shown picture after `frame` page copies of a run of the script.
platform::ScreenPicture PictureOf(const char* script, const char* tail, std::uint64_t frame) {
  app::ScriptedRun run(platform::ParseScript(script), tail, true);
  run.Run({frame, std::nullopt});
  return platform::RenderScreen(run.Machine().display);
}

struct Scene {
  const char* script;
  const char* tail;
  std::uint64_t frame;
};
// The viewer's three objects turning, the intro's stars and title, the help screen.
const Scene kScenes[] = {
    {"0 key space\n5 mouse 40 25 1\n", ":", 20},
    {"0 key space\n2 key +\n5 mouse 40 25 2\n", ":", 12},
    {"0 key space\n2 key +\n3 key +\n5 mouse 40 25 1\n", ":", 12},
    {"0 key space\n", "", 120},
    {"", ":", 0},
};

bool Append(void* sink, const std::uint8_t* bytes, std::size_t count) {
  auto* const png = static_cast<std::vector<std::uint8_t>*>(sink);
  png->insert(png->end(), bytes, bytes + count);
  return true;
}

// One encoding of each scene a round; bytes: the scenes' files together.
void BM_ScreenPng(benchmark::State& state, PngCompression compression) {
  std::vector<platform::ScreenPicture> pictures;
  for (const Scene& scene : kScenes) pictures.push_back(PictureOf(scene.script, scene.tail, scene.frame));
  std::vector<std::uint8_t> png;
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const platform::ScreenPicture& picture : pictures) {
      png.clear();
      char error[256] = "";
      if (!platform::EncodeIndexedPngWith(compression, picture.data(), platform::Display::kWidth,
                                          platform::Display::kHeight, Append, &png, error, sizeof error)) {
        state.SkipWithError(error);
        return;
      }
      bytes += png.size();
      benchmark::DoNotOptimize(png.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * std::size(kScenes)));
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_ScreenPng, Default6, PngCompression{6, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenPng, Fast1, PngCompression{1, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenPng, Rle, PngCompression{1, Z_RLE, PNG_FILTER_NONE})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenPng, RleUp, PngCompression{1, Z_RLE, PNG_FILTER_UP})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenPng, RleSub, PngCompression{1, Z_RLE, PNG_FILTER_SUB})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenPng, RleAll, PngCompression{1, Z_RLE, PNG_ALL_FILTERS})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenPng, Huffman, PngCompression{1, Z_HUFFMAN_ONLY, PNG_FILTER_NONE})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenPng, Chosen, platform::ScreenPictureCompression())->Unit(benchmark::kMicrosecond);

}  // namespace
