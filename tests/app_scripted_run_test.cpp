// The one scripted run: whatever ends it, it says why, with the status and
// the number of page copies made.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app/scripted_run.h"
#include "platform/headless/script.h"
#include "platform/run_end.h"

namespace {

using platform::StopCause;

struct RunCase {
  const char* name;
  const char* script;
  const char* tail;
  bool mousePresent;
  app::ScriptedRunLimits limits;
  std::optional<std::uint64_t> observerStopsAt;
  StopCause cause;
  int status;
  std::uint64_t pageCopies;
};
void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class ScriptedRunEnd : public testing::TestWithParam<RunCase> {};

TEST_P(ScriptedRunEnd, SaysWhyWithTheStatusAndThePageCopies) {
  const RunCase& c = GetParam();
  app::ScriptedRun run(platform::ParseScript(c.script), c.tail, c.mousePresent);
  std::uint64_t told = 0;
  const app::ScriptedRunResult result = run.Run(c.limits, [&](std::uint64_t pageCopies) {
    EXPECT_EQ(pageCopies, ++told) << "each page copy is told once, in order";
    if (c.observerStopsAt && pageCopies == *c.observerStopsAt) {
      throw platform::RunEnd{StopCause::FrameLimit, 0, {}};
    }
  });
  EXPECT_EQ(result.cause, c.cause);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.message, "");
  EXPECT_EQ(result.pageCopies, c.pageCopies);
  EXPECT_EQ(told, c.pageCopies);
}

INSTANTIATE_TEST_SUITE_P(
    EveryEnd, ScriptedRunEnd,
    testing::Values(
        RunCase{"F1QuitsTheViewer", "0 key space\n3 key f1\n", ":", true, {}, {}, StopCause::ProgramEnd, 0, 3},
        RunCase{"NoMouseDriverEndsAtStartUp", "0 key space\n", ":", false, {}, {}, StopCause::ProgramEnd, 0, 0},
        RunCase{"FrameLimit", "0 key space\n", ":", true, {5, {}}, {}, StopCause::FrameLimit, 0, 5},
        RunCase{"ObserverStops", "0 key space\n", ":", true, {}, 2, StopCause::FrameLimit, 0, 2},
        RunCase{"NoKeyForTheHelpScreen", "", ":", true, {}, {}, StopCause::ScriptExhausted, 0, 0},
        RunCase{"ViewerRunsOnPastTheScript",
                "0 key space\n4 mouse 1 1 0\n",
                ":",
                true,
                {{}, 10},
                {},
                StopCause::ScriptExhausted,
                0,
                15}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
