// The headless runner: one run of the program without a window, its input
// from a script, its pictures and state written to files.

#include <signal.h>

#include <cstdio>
#include <string>

#include "app/information_request.h"
#include "app/scripted_run.h"
#include "platform/headless/script.h"
#include "platform/headless/script_file.h"
#include "platform/quoted_text.h"
#include "platform/run_end.h"
#include "platform/standard_descriptors.h"
#include "platform/stop_signals.h"
#include "tools/replay/replay_end.h"
#include "tools/replay/replay_help.h"
#include "tools/replay/replay_options.h"
#include "tools/replay/run_recorder.h"
#include "tools/replay/run_video.h"

namespace {

using replay::kStatusOutputFailed;
using replay::kStatusUsage;

// The C library's stream, not C++'s: a run starts without setting up C++'s
// streams and their locale, which would cost scripts that start the runner
// thousands of times for a few frames each a tenth of every start.
void WriteError(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stderr); }

void Report(const std::string& message) { WriteError("kelmorandite-replay: " + message + '\n'); }

int Interrupted(int signal, const std::string& when) {
  Report(std::string("interrupted by ") + platform::StopSignals::Name(signal) + " " + when);
  return platform::StopSignals::ExitStatus(signal);
}

int RunReplay(const replay::ReplayOptions& options, const platform::StopSignals& signals) {
  std::vector<platform::ScriptEvent> events;
  if (options.scriptFile) {
    std::string text;
    std::string error;
    const bool read = platform::ReadScriptFile(*options.scriptFile, text, error);
    if (signals.Raised()) return Interrupted(signals.Raised(), "while reading the script");
    if (!read) {
      Report(error);
      return kStatusUsage;
    }
    try {
      events = platform::ParseScript(text);
    } catch (const platform::ScriptError& bad) {
      WriteError(replay::ScriptRefusal(*options.scriptFile, bad) + '\n');
      return kStatusUsage;
    }
  }

  // A video that cannot be made is refused before the run, as a bad
  // command line is.
  replay::RunVideo video(options.video, options.frameLimit);
  std::string error;
  if (!video.Open(error)) {
    Report(error);
    return kStatusUsage;
  }
  app::ScriptedRun run(std::move(events), options.tail, !options.noMouse, {video});
  replay::RunRecorder recorder(options, run.Program(), run.Machine());
  const replay::RunRecorder::OpenResult opened = recorder.Open(video.File(), error);
  if (signals.Raised()) return Interrupted(signals.Raised(), "before the run began");
  if (opened != replay::RunRecorder::OpenResult::Ready) {
    Report(error);
    return opened == replay::RunRecorder::OpenResult::SharedFile ? kStatusUsage : kStatusOutputFailed;
  }

  const app::ScriptedRunLimits limits = replay::ReplayLimits(options.frameLimit);
  // The page copy is written whole before any stop, so that every output
  // ends on the same frame.
  const app::ScriptedRunResult result = run.Run(limits, [&](std::uint64_t pageCopies) {
    if (!recorder.AfterPageCopy(pageCopies)) throw platform::RunEnd{platform::StopCause::OutputFailed, 0, {}};
    if (const int signal = signals.Raised()) {
      throw platform::RunEnd{platform::StopCause::Interrupt, platform::StopSignals::ExitStatus(signal), {}};
    }
  });

  replay::ReplayEnd end = replay::EndOfReplay(result);
  if (result.cause == platform::StopCause::WindowClosed || result.cause == platform::StopCause::Interrupt) {
    // The runner's own signal is reported below; a run the script's end line
    // ended says how the recorded session ended.
    if (signals.Raised()) {
      end.message.clear();
    } else {
      end.message += result.cause == platform::StopCause::WindowClosed
                         ? std::string(": the window was closed")
                         : std::string(": interrupted by ") + platform::StopSignals::Name(result.status - 128);
    }
  }
  if (!end.message.empty()) WriteError(end.message + '\n');
  int status = end.status;
  const std::vector<std::string> lost = recorder.Finish(result.pageCopies);
  for (const std::string& message : lost) Report(message);
  const bool videoDone = video.Finish(error);
  if (!videoDone) Report(error);
  if (signals.Raised()) return Interrupted(signals.Raised(), "at frame " + std::to_string(result.pageCopies));
  if ((!lost.empty() || !videoDone) && status == 0) status = kStatusOutputFailed;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (!platform::OpenClosedStandardDescriptors()) {
    Report("cannot open /dev/null in place of a closed standard input, output or error");
    return kStatusOutputFailed;
  }
  // A reader that goes away is a failed write, reported like any other,
  // rather than a silent death that loses the other outputs.
  signal(SIGPIPE, SIG_IGN);
  const platform::StopSignals signals;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::string help = std::string(replay::kUsage) + std::string(replay::kHelp);
  if (const auto answered = app::AnswerInformationRequest(arguments, "kelmorandite-replay", help, stdout, stderr)) {
    return *answered;
  }
  try {
    return RunReplay(replay::ParseReplayOptions(arguments), signals);
  } catch (const replay::UsageError& error) {
    Report(error.what());
    WriteError(std::string(replay::kUsage));
    return kStatusUsage;
  }
}
