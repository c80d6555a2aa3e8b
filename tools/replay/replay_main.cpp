// The headless runner: one run of the program without a window, its input
// from a script, its pictures and state written to files.

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/scripted_run.h"
#include "platform/headless/script.h"
#include "platform/run_end.h"
#include "tools/replay/replay_options.h"
#include "tools/replay/run_recorder.h"

namespace {

constexpr int kStatusUsage = 2;
constexpr int kStatusScriptRanOut = 3;
// A run with no --frames whose script has run out while the program keeps
// going (the viewer never waits) stops after this many further page copies.
constexpr std::uint64_t kIdlePageCopyLimit = 100000;

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream contents;
  contents << in.rdbuf();
  text = contents.str();
  return true;
}

int RunReplay(const replay::ReplayOptions& options) {
  std::vector<platform::ScriptEvent> events;
  if (options.scriptFile) {
    std::string text;
    if (!ReadFile(*options.scriptFile, text)) {
      std::cerr << "kelmorandite-replay: cannot read the script " << *options.scriptFile << '\n';
      return kStatusUsage;
    }
    try {
      events = platform::ParseScript(text);
    } catch (const platform::ScriptError& error) {
      std::cerr << "kelmorandite-replay: " << *options.scriptFile << ", " << error.what() << '\n';
      return kStatusUsage;
    }
  }

  app::ScriptedRun run(std::move(events), options.tail, !options.noMouse);
  replay::RunRecorder recorder(options, run.Program(), run.Machine());
  std::string error;
  if (!recorder.Open(error)) {
    std::cerr << "kelmorandite-replay: " << error << '\n';
    return kStatusUsage;
  }

  app::ScriptedRunLimits limits;
  limits.frameLimit = options.frameLimit;
  if (!options.frameLimit) limits.idlePageCopies = kIdlePageCopyLimit;
  const app::ScriptedRunResult result =
      run.Run(limits, [&recorder](std::uint64_t pageCopies) { recorder.AfterPageCopy(pageCopies); });

  int status = 0;
  switch (result.cause) {
    case platform::StopCause::ScriptExhausted:
      std::cerr << "kelmorandite-replay: the script ran out while the program waits for input\n";
      status = kStatusScriptRanOut;
      break;
    case platform::StopCause::FrameLimit:
      status = 0;
      break;
    default:
      if (!result.message.empty()) std::cerr << "kelmorandite: " << result.message << '\n';
      status = result.status;
      break;
  }
  if (!recorder.Finish(error)) {
    std::cerr << "kelmorandite-replay: " << error << '\n';
    if (status == 0) status = kStatusUsage;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    return RunReplay(replay::ParseReplayOptions(arguments));
  } catch (const replay::UsageError& error) {
    std::cerr << "kelmorandite-replay: " << error.what() << '\n' << replay::kUsage;
    return kStatusUsage;
  }
}
