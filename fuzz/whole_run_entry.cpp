// A whole run of the program, its session decoded from the fuzzer's bytes;
// it must end normally or reach the session's end.

#include <string>
#include <utility>

#include "frontends/common/scripted_run.h"
#include "fuzz/compact_session.h"
#include "fuzz/fuzz_entries.h"
#include "machine/run_end.h"

namespace fuzz {
namespace {

void Require(bool holds, const std::string& what) {
  if (!holds) throw InvariantBroken("whole run: " + what);
}

bool IsObjectName(const std::string& name) {
  return name.empty() || name == "sphere" || name == "flat  " || name == "carpet";
}

bool IsModeText(const std::string& text) {
  return text.empty() || text == " Rotating X,Z" || text == " Zooming     " || text == " Rotating Y,Z" ||
         text == " Panning     " || text == " Unknown     ";
}

}  // namespace

// A whole run of the program, its session decoded from the fuzzer's bytes
// (compact_session.h): keys, drags, motion up to the 16-bit limits and F1
// over up to some thousands of page copies. The run must end normally
// (status 0, in text mode) or reach the session's end.
int WholeRunInput(const std::uint8_t* data, std::size_t size) {
  CompactSession session = DecodeSession(data, size);
  const app::ScriptedRunLimits limits{session.pageCopies, std::nullopt};
  app::ScriptedRun run(std::move(session.events), session.commandTail, session.mousePresent);
  const app::ScriptedRunResult result = run.Run(limits, [&run](std::uint64_t) {
    const app::ProgramState& state = run.Program().State();
    Require(IsObjectName(state.objectName), "object name \"" + state.objectName + "\"");
    Require(IsModeText(state.modeText), "mode text \"" + state.modeText + "\"");
    Require(run.Machine().keyboard.Count() <= platform::KeyboardBuffer::kCapacity, "an overfull keyboard buffer");
  });
  // The session's end, or the script run out while the program waited for a key.
  if (result.cause != platform::StopCause::ProgramEnd) return 0;
  const int status = result.status;
  Require(status == 0, "ended with status " + std::to_string(status) + ": " + result.message);
  Require(run.Machine().display.Mode() == platform::ScreenMode::Text, "ended outside text mode");
  return 0;
}

}  // namespace fuzz
