// The one scripted run: whatever ends it, it says why, with the status and
// the number of page copies made.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "frontends/common/scripted_run.h"
#include "host/headless/script.h"
#include "machine/run_end.h"

namespace {

using platform::StopCause;

// Each row gives the input and the limits first, then the expected end. An empty says demands an
// empty message; any other text only has to occur somewhere in it.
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
  const char* says = "";  // in the result's message
};
void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class ScriptedRunEnd : public testing::TestWithParam<RunCase> {};

TEST_P(ScriptedRunEnd, SaysWhyWithTheStatusAndThePageCopies) {
  const RunCase& c = GetParam();
  app::ScriptedRun run(platform::ParseScript(c.script), c.tail, c.mousePresent);
  std::uint64_t told = 0;
  const app::ScriptedRunResult result = run.Run(c.limits, [&](std::uint64_t pageCopies) {
    // The count starts at 1 and grows with each call, so a copy that is skipped, repeated or told
    // out of order fails at once.
    EXPECT_EQ(pageCopies, ++told) << "each page copy is told once, in order";
    if (c.observerStopsAt && pageCopies == *c.observerStopsAt) {
      // An observer stops the run by throwing a RunEnd, whose cause and status become those of the
      // result. The copy it was told of still counts: stopping at 2 gives 2 page copies.
      throw platform::RunEnd{StopCause::FrameLimit, 0, {}};
    }
  });
  EXPECT_EQ(result.cause, c.cause);
  EXPECT_EQ(result.status, c.status);
  if (std::string(c.says).empty()) {
    EXPECT_EQ(result.message, "");
  } else {
    EXPECT_NE(result.message.find(c.says), std::string::npos) << result.message;
  }
  EXPECT_EQ(result.pageCopies, c.pageCopies);
  // The observer's own count must agree with the result's, also when the run ends without any
  // copy.
  EXPECT_EQ(told, c.pageCopies);
}

// The first limit is a total of page copies, the second how many may follow the end of the input.
// With input ending at frame 4 and 10 more allowed, the run stops at 4 + 10 + 1 = 15; when the end
// is seen at frame 1, it stops at 12. A recorded SIGTERM gives 128 + 15 = 143, the shell's usual
// status for that signal, while a closed window gives 0.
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
                15,
                "the script's input ended at frame 4 and the program ran on without waiting for any; "
                "stopped after 10 page copies more, at frame 15"},
        // The help screen's wait takes the key at once: the input is seen
        // ended at the first page copy, not in a frame that lies ages ahead.
        RunCase{"LastKeyFarAheadTakenByAWait",
                "999999999999 key space\n",
                ":",
                true,
                {{}, 10},
                {},
                StopCause::ScriptExhausted,
                0,
                12,
                "input ended at frame 1"},
        RunCase{
            "RecordedSessionClosed", "0 key space\n3 end closed\n", ":", true, {}, {}, StopCause::WindowClosed, 0, 3},
        RunCase{"RecordedSessionStoppedBySigterm",
                "0 key space\n3 end sigterm\n",
                ":",
                true,
                {},
                {},
                StopCause::Interrupt,
                143,
                3}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
