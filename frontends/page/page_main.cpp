// The demo in a web page, or a scripted run for the page's replay hook.

#include <cstdio>
#include <string>
#include <vector>

#include "app/program.h"
#include "frontends/common/hash_log.h"
#include "frontends/common/replay_end.h"
#include "frontends/common/replay_options.h"
#include "frontends/common/script_loading.h"
#include "frontends/common/scripted_run.h"
#include "host/headless/script.h"
#include "host/input_recorder.h"
#include "host/web/page_bridge.h"
#include "host/web/replay_view.h"
#include "host/web/web_backend.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "machine/observed_backend.h"
#include "machine/run_end.h"

namespace {

void ReportToStandardError(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// The session is recorded as it goes, line by line into the page, which
// offers it as a runner script (Save recording).
class PageRecording final : public platform::RecordingOutput {
 public:
  bool Write(std::string_view lines) override {
    platform::web::RecordingWritten(std::string(lines).c_str());
    return true;
  }
};

int RunInPage(const std::string& commandTail) {
  platform::CountingMouseDriver mouse;
  platform::web::WebBackend backend(mouse);
  PageRecording recording;
  platform::InputRecorder recorder(recording, "the page");
  // Each of the program's mouse reads: the fingers' frame put in, the read
  // recorded as the program saw it.
  platform::RecordingMouseDriver recordingMouse(backend.ProgramMouse(), recorder);
  platform::ObservedBackend observed(backend, {recorder});
  platform::Machine machine(observed, recordingMouse, commandTail);
  recorder.WriteHeader(commandTail, true);
  app::Program program(machine);
  const platform::RunEnd end = program.Run();
  recorder.WriteEnd(machine, end);
  // The last screen stays on the page beside the status.
  backend.ShowNow(machine);
  backend.Stop();
  if (!end.message.empty()) ReportToStandardError("kelmorandite: " + end.message);
  return end.status;
}

int ReplayInPage(const std::vector<std::string>& arguments) {
  replay::ReplayOptions options;
  try {
    options = replay::ParseReplayOptions(arguments);
  } catch (const replay::UsageError& error) {
    ReportToStandardError(std::string("kelmorandite-replay: ") + error.what());
    return replay::kStatusUsage;
  }
  std::vector<platform::ScriptEvent> events;
  std::string refusal;
  if (options.scriptFile && !replay::LoadScript(*options.scriptFile, events, refusal)) {
    ReportToStandardError(refusal);
    return replay::kStatusUsage;
  }

  platform::web::ReplayView view;
  app::ScriptedRun run(std::move(events), options.tail, !options.noMouse, {view});
  replay::HashLog log;
  std::string hashes;
  const app::ScriptedRunResult result =
      run.Run(replay::ReplayLimits(options.frameLimit), [&](std::uint64_t pageCopies) {
        hashes += log.FrameLine(pageCopies, run.Machine().display);
        view.RestartWorkClock();
      });
  hashes += log.RunLine();
  const replay::ReplayEnd end = replay::EndOfReplay(result);
  if (!end.message.empty()) ReportToStandardError(end.message);
  platform::web::ReplayFinished(hashes.c_str(), view.WorkMs(), static_cast<double>(view.PageCopies()));
  return end.status;
}

}  // namespace

// The demo in a web page. The page starts it with the command tail as its
// one argument, or, when its replay hook asks for a replay, with the headless
// runner's options: a script run without the mouse and keyboard, shown on
// the page as fast as it goes, its per-frame hashes handed to the page.
int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const int status = platform::web::PageAsksForReplay()
                         ? ReplayInPage(arguments)
                         : RunInPage(arguments.empty() ? std::string() : arguments.front());
  // The page is told the status here. A main that has been suspended and
  // resumed returns to nobody who would pass it on, and exit() there would
  // throw out of the browser's callback, an uncaught error on the console.
  platform::web::PageRunEnded(status);
  return status;
}
