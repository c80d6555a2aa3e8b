// The demo in a web page. The page starts it with the command tail as its
// one argument, or, when its replay hook asks for a replay, with the headless
// runner's options: a script run without the mouse and keyboard, shown on
// the page as fast as it goes, its per-frame hashes handed to the page.

#include <emscripten/em_js.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/scripted_run.h"
#include "platform/headless/script.h"
#include "platform/headless/script_file.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/run_end.h"
#include "platform/web/replay_view.h"
#include "platform/web/web_backend.h"
#include "tools/replay/hash_log.h"
#include "tools/replay/replay_end.h"
#include "tools/replay/replay_options.h"

namespace {

// clang-format off
EM_JS(void, kel_replay_finished, (const char* hashes, double workMs, double pageCopies), {
  if (Module.onReplay) Module.onReplay(UTF8ToString(hashes), workMs, pageCopies);
});
// The page's own choice of mode: no word of the command tail can make it.
EM_JS(int, kel_page_asks_for_replay, (), {
  return Module.replay === true ? 1 : 0;
});
EM_JS(void, kel_page_run_ended, (int status), {
  if (Module.onExit) Module.onExit(status);
});
// clang-format on

void Say(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

int RunInPage(const std::string& commandTail) {
  platform::CountingMouseDriver mouse;
  platform::web::WebBackend backend(mouse);
  platform::Machine machine(backend, &mouse, commandTail);
  app::Program program(machine);
  const platform::RunEnd end = program.Run();
  // The last screen stays on the page beside the status.
  backend.ShowNow(machine);
  backend.Stop();
  if (!end.message.empty()) Say("kelmorandite: " + end.message);
  return end.status;
}

int ReplayInPage(const std::vector<std::string>& arguments) {
  replay::ReplayOptions options;
  try {
    options = replay::ParseReplayOptions(arguments);
  } catch (const replay::UsageError& error) {
    Say(std::string("kelmorandite-replay: ") + error.what());
    return replay::kStatusUsage;
  }
  std::vector<platform::ScriptEvent> events;
  if (options.scriptFile) {
    std::string text;
    std::string error;
    if (!platform::ReadScriptFile(*options.scriptFile, text, error)) {
      Say("kelmorandite-replay: " + error);
      return replay::kStatusUsage;
    }
    try {
      events = platform::ParseScript(text);
    } catch (const platform::ScriptError& bad) {
      Say(replay::ScriptRefusal(*options.scriptFile, bad));
      return replay::kStatusUsage;
    }
  }

  platform::web::ReplayView view;
  app::ScriptedRun run(std::move(events), options.tail, !options.noMouse, {view});
  replay::HashLog log;
  std::string hashes;
  const app::ScriptedRunResult result =
      run.Run(replay::ReplayLimits(options.frameLimit),
              [&](std::uint64_t pageCopies) { hashes += log.FrameLine(pageCopies, run.Machine().display); });
  hashes += log.RunLine();
  const replay::ReplayEnd end = replay::EndOfReplay(result);
  if (!end.message.empty()) Say(end.message);
  kel_replay_finished(hashes.c_str(), view.WorkMs(), static_cast<double>(view.PageCopies()));
  return end.status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const int status = kel_page_asks_for_replay() ? ReplayInPage(arguments)
                                                : RunInPage(arguments.empty() ? std::string() : arguments.front());
  // The page is told the status here. A main that has been suspended and
  // resumed returns to nobody who would pass it on, and exit() there would
  // throw out of the browser's callback, an uncaught error on the console.
  kel_page_run_ended(status);
  return status;
}
