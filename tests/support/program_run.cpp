/*
 * Joins the scripted runner to the test's hooks, the relay watching pumps and a callback recording
 * each page copy.
 */
#include "tests/support/program_run.h"

#include "host/headless/script.h"

namespace testing_support {

ProgramRun::ProgramRun(const std::string& script, std::string tail, bool mousePresent)
    : run_(platform::ParseScript(script), std::move(tail), mousePresent, {pumpRelay_}) {}

std::optional<int> ProgramRun::Run(std::optional<std::uint64_t> frameLimit) {
  result_ = run_.Run(app::ScriptedRunLimits{frameLimit, std::nullopt}, [this](std::uint64_t pageCopies) {
    // Stored before the hook is called, so onPageCopy finds its own frame last in Frames().
    frames_.push_back(FrameState{pageCopies, run_.Program().State(), run_.Program().View()});
    if (onPageCopy) onPageCopy(pageCopies);
  });
  if (result_.cause != platform::StopCause::ProgramEnd) return std::nullopt;
  return result_.status;
}

}  // namespace testing_support
