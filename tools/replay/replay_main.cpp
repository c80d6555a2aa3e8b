// The headless runner: one run of the program without a window, its input
// from a script, its pictures and state written to files.

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/program.h"
#include "platform/headless/scripted_host.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "tools/replay/replay_options.h"
#include "tools/replay/run_recorder.h"

namespace {

constexpr int kStatusUsage = 2;
constexpr int kStatusScriptRanOut = 3;
// A run with no --frames whose script has run out while the program keeps
// going (the viewer never waits) stops after this many further page copies.
constexpr std::uint64_t kIdlePageCopyLimit = 100000;

struct FrameLimitReached {};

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

  platform::CountingMouseDriver mouse(!options.noMouse);
  platform::ScriptedHost host(std::move(events), &mouse);
  auto machine = std::make_unique<platform::Machine>(host, &mouse, options.tail);
  auto program = std::make_unique<app::Program>(*machine);
  replay::RunRecorder recorder(options, *program, *machine);
  std::string error;
  if (!recorder.Open(error)) {
    std::cerr << "kelmorandite-replay: " << error << '\n';
    return kStatusUsage;
  }

  host.afterPageCopy = [&](std::uint64_t pageCopies) {
    recorder.AfterPageCopy(pageCopies);
    if (options.frameLimit && pageCopies >= *options.frameLimit) throw FrameLimitReached{};
    if (!options.frameLimit && host.ScriptDone() && pageCopies > host.LastEventFrame() + kIdlePageCopyLimit) {
      throw platform::ScriptExhausted{};
    }
  };
  host.Attach(*machine);

  int status = 0;
  try {
    status = program->Run();
    if (!program->ExitMessage().empty()) std::cerr << "kelmorandite: " << program->ExitMessage() << '\n';
  } catch (const FrameLimitReached&) {
    status = 0;
  } catch (const platform::ScriptExhausted&) {
    std::cerr << "kelmorandite-replay: the script ran out while the program waits for input\n";
    status = kStatusScriptRanOut;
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
