// The headless runner: one run of the program without a window, its input
// from a script, its pictures and state written to files.

#include <signal.h>

#include <cstdio>
#include <string>

#include "frontends/common/information_request.h"
#include "frontends/common/replay_end.h"
#include "frontends/common/replay_options.h"
#include "frontends/common/script_loading.h"
#include "frontends/common/scripted_run.h"
#include "frontends/runner/output_refusal.h"
#include "frontends/runner/replay_help.h"
#include "frontends/runner/run_recorder.h"
#include "frontends/runner/run_video.h"
#include "host/headless/script.h"
#include "host/quoted_text.h"
#include "host/standard_descriptors.h"
#include "host/stop_signals.h"
#include "machine/run_end.h"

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

// The run itself, its outputs made: the outputs of each page copy, then the
// end's, and what was lost.
int RunRecorded(const replay::ReplayOptions& options, const platform::StopSignals& signals, app::ScriptedRun& run,
                replay::RunRecorder& recorder, replay::RunVideo& video) {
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
  std::string error;
  const bool videoDone = video.Finish(error);
  if (!videoDone) Report(error);
  if (signals.Raised()) return Interrupted(signals.Raised(), "at frame " + std::to_string(result.pageCopies));
  if ((!lost.empty() || !videoDone) && status == 0) status = kStatusOutputFailed;
  return status;
}

// Every other output is made before the run too; a signal meanwhile ends it there.
int RunWithVideo(const replay::ReplayOptions& options, const platform::StopSignals& signals,
                 std::vector<platform::ScriptEvent> events, replay::RunVideo& video) {
  app::ScriptedRun run(std::move(events), options.tail, !options.noMouse, {video});
  try {
    replay::RunRecorder recorder(options, run.Program(), run.Machine(), video.File());
    if (signals.Raised()) return Interrupted(signals.Raised(), "before the run began");
    return RunRecorded(options, signals, run, recorder, video);
  } catch (const replay::OutputRefusal& refusal) {
    if (signals.Raised()) return Interrupted(signals.Raised(), "before the run began");
    Report(refusal.what());
    return refusal.status;
  }
}

int RunReplay(const replay::ReplayOptions& options, const platform::StopSignals& signals) {
  std::vector<platform::ScriptEvent> events;
  if (options.scriptFile) {
    std::string refusal;
    const bool loaded = replay::LoadScript(*options.scriptFile, events, refusal);
    if (signals.Raised()) return Interrupted(signals.Raised(), "while reading the script");
    if (!loaded) {
      WriteError(refusal + '\n');
      return kStatusUsage;
    }
  }

  try {
    replay::RunVideo video(options.video, options.frameLimit);
    return RunWithVideo(options, signals, std::move(events), video);
  } catch (const replay::OutputRefusal& refusal) {
    Report(refusal.what());
    return refusal.status;
  }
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
