// Encoding the intro's 219 pictures into a video of each format at the
// window's default 1280 x 960, from the pictures to the finished file.
// Above 60 frames a second an encoder keeps up with a live run.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontends/common/scripted_run.h"
#include "host/headless/script.h"
#include "host/video/video_encoder.h"
#include "machine/screen_picture.h"

namespace {

constexpr std::uint64_t kIntroPageCopies = 219;

std::vector<platform::ScreenPicture> IntroPictures() {
  app::ScriptedRun run(platform::ParseScript("0 key space\n"), "", true);
  std::vector<platform::ScreenPicture> pictures;
  app::ScriptedRunLimits limits;
  limits.frameLimit = kIntroPageCopies;
  run.Run(limits, [&](std::uint64_t) { pictures.push_back(platform::RenderScreen(run.Machine().display)); });
  return pictures;
}

void BM_EncodeIntro(benchmark::State& state, platform::video::VideoFormat format, const char* extension) {
  const std::vector<platform::ScreenPicture> pictures = IntroPictures();
  // The videos go into a folder of the benchmark's own, so that removing
  // them afterwards can never take a file somebody else left there.
  std::string folder = (std::filesystem::temp_directory_path() / "kelmorandite-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("cannot make a folder for the videos");
    return;
  }
  const std::filesystem::path file = std::filesystem::path(folder) / (std::string("intro") + extension);
  for (auto _ : state) {
    std::string error;
    auto encoder = platform::video::VideoEncoder::Open({file.string(), format, {1280, 960}}, error);
    bool written = encoder != nullptr;
    for (std::size_t i = 0; written && i < pictures.size(); ++i) written = encoder->AddPicture(pictures[i], error);
    if (!written || !encoder->Finish(error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(pictures.size()), benchmark::Counter::kIsIterationInvariantRate);
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  std::filesystem::remove(folder, ignored);
}
BENCHMARK_CAPTURE(BM_EncodeIntro, mp4, platform::video::VideoFormat::Mp4, ".mp4")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_EncodeIntro, webm, platform::video::VideoFormat::Webm, ".webm")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_EncodeIntro, mkv, platform::video::VideoFormat::Mkv, ".mkv")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_EncodeIntro, gif, platform::video::VideoFormat::Gif, ".gif")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
