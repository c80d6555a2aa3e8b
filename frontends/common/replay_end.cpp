/*
 * Picks the stops for a run and, once it is over, turns its cause into the exit status and the
 * line for the user.
 */
#include "frontends/common/replay_end.h"

namespace replay {

app::ScriptedRunLimits ReplayLimits(std::optional<std::uint64_t> frameLimit) {
  app::ScriptedRunLimits limits;
  limits.frameLimit = frameLimit;
  // Set only without a frame limit: with --frames 200000, a script ending at frame 10 may run on
  // to copy 200000 rather than being stopped at 100011.
  if (!frameLimit) limits.idlePageCopies = kIdlePageCopyLimit;
  return limits;
}

ReplayEnd EndOfReplay(const app::ScriptedRunResult& result) {
  switch (result.cause) {
    case platform::StopCause::ScriptExhausted:
      // The run reports 0 for its own stops, so this status replaces it; a message is there when
      // the idle limit ended the run.
      return {kStatusScriptRanOut,
              "kelmorandite-replay: " + (result.message.empty()
                                             ? std::string("the script ran out while the program waits for input")
                                             : result.message)};
    case platform::StopCause::FrameLimit:
      return {0, {}};
    case platform::StopCause::OutputFailed:
      return {result.status, result.message.empty() ? std::string() : "kelmorandite-replay: " + result.message};
    case platform::StopCause::WindowClosed:
    case platform::StopCause::Interrupt:
      // The script's end line ended the run as the recorded session ended.
      return {result.status,
              "kelmorandite-replay: the recorded session ends at frame " + std::to_string(result.pageCopies)};
    default:
      return {result.status, result.message.empty() ? std::string() : "kelmorandite: " + result.message};
  }
}

}  // namespace replay
