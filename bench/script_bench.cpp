// Reading a recorded script of 10 million events, the most a script may
// hold, from its file into events: a recording's mix of mouse motion and
// keys, about 19 bytes a line.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "host/headless/script.h"
#include "host/headless/script_file.h"

namespace {

constexpr std::size_t kEvents = platform::kScriptEventLimit;

// A script like the window's recorder writes: motion nearly every frame,
// now and then a key.
std::string RecordingText(std::size_t events) {
  std::string text;
  text.reserve(events * 20);
  char line[64];
  for (std::size_t i = 0; i < events; ++i) {
    const int length =
        i % 16 == 15 ? std::snprintf(line, sizeof line, "%zu key +\n", i / 2)
                     : std::snprintf(line, sizeof line, "%zu mouse %d %d %d\n", i / 2, static_cast<int>(i % 7) - 3,
                                     static_cast<int>(i % 5) - 2, static_cast<int>(i / 600 % 4));
    text.append(line, static_cast<std::size_t>(length));
  }
  return text;
}

// bytes/event: the events' storage; the time an event is one over
// items_per_second.
void BM_ReadScriptOfTenMillionEvents(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "kelmorandite-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("cannot make a folder for the script");
    return;
  }
  const std::string file = folder + "/recording.script";
  {
    const std::string text = RecordingText(kEvents);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    const bool written = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out == nullptr || std::fclose(out) != 0 || !written) state.SkipWithError("cannot write the script");
  }
  std::size_t storage = 0;
  for (auto _ : state) {
    platform::ScriptParser parser;
    std::string error;
    if (!platform::ReadScriptFile(file, parser, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    const std::vector<platform::ScriptEvent> events = parser.Finish();
    if (events.size() != kEvents) state.SkipWithError("events lost");
    storage = events.capacity() * sizeof(platform::ScriptEvent);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kEvents));
  state.counters["bytes/event"] = static_cast<double>(storage) / static_cast<double>(kEvents);
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  std::filesystem::remove(folder, ignored);
}
BENCHMARK(BM_ReadScriptOfTenMillionEvents)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
