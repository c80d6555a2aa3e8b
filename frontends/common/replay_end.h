#pragma once
// How a run of the runner ends: its limits, its exit status and what it says.
// Shared by the runner and the page's replay hook, which has no files and no
// streams: nothing here writes.

#include <cstdint>
#include <optional>
#include <string>

#include "frontends/common/scripted_run.h"

namespace replay {

// Exit statuses of the runner beside the program's own.
inline constexpr int kStatusUsage = 2;
inline constexpr int kStatusScriptRanOut = 3;
inline constexpr int kStatusOutputFailed = 4;  // an output could not be written

// A run with no frame limit whose script has run out while the program keeps
// going (the viewer never waits) stops after this many further page copies.
inline constexpr std::uint64_t kIdlePageCopyLimit = 100000;

app::ScriptedRunLimits ReplayLimits(std::optional<std::uint64_t> frameLimit);

struct ReplayEnd {
  int status = 0;
  std::string message;  // one line for the user, without its line end; empty for none
};
ReplayEnd EndOfReplay(const app::ScriptedRunResult& result);

}  // namespace replay
