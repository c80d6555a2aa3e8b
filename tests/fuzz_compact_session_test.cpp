// The whole-run target's compact sessions: a few bytes stand for a long
// stretch of use, so that the short inputs the fuzzer favours reach the
// viewer at length, every object and the credits.

#include <gtest/gtest.h>

#include <vector>

#include "frontends/common/scripted_run.h"
#include "fuzz/compact_session.h"
#include "machine/run_end.h"

namespace {

using fuzz::DecodeSession;

struct SessionCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::uint64_t pageCopies;
  platform::StopCause end;
};
void PrintTo(const SessionCase& c, std::ostream* out) { *out << c.name; }

class CompactSessions : public testing::TestWithParam<SessionCase> {};

TEST_P(CompactSessions, DriveThousandsOfPageCopiesFromAFewBytes) {
  const std::vector<std::uint8_t>& bytes = GetParam().bytes;
  fuzz::CompactSession session = DecodeSession(bytes.data(), bytes.size());
  ASSERT_FALSE(session.events.empty());
  for (std::size_t i = 1; i < session.events.size(); ++i) {
    ASSERT_LE(session.events[i - 1].frame, session.events[i].frame) << "event " << i;
  }
  EXPECT_LE(session.events.back().frame, session.pageCopies);
  EXPECT_LE(session.pageCopies, fuzz::kSessionFrameLimit);

  const app::ScriptedRunLimits limits{session.pageCopies, std::nullopt};
  app::ScriptedRun run(std::move(session.events), session.commandTail, session.mousePresent);
  const app::ScriptedRunResult result = run.Run(limits);
  EXPECT_EQ(result.cause, GetParam().end) << result.message;
  EXPECT_EQ(result.pageCopies, GetParam().pageCopies) << result.message;
}

INSTANTIATE_TEST_SUITE_P(Inputs, CompactSessions,
                         testing::Values(
                             // ":" on the command line; a key for the help screen, then 32 x 256
                             // page copies of looking on, cut at the session's bound.
                             SessionCase{"LookingOnToTheBound",
                                         {0x01, 0x40, 0x20, 0x00, 0x3F},
                                         fuzz::kSessionFrameLimit,
                                         platform::StopCause::FrameLimit},
                             // A key, a drag with the left button for 256 page copies through the
                             // intro into the viewer, "+" and 512 page copies of the sphere, then
                             // F1 and the whole credits in 2 x 256 page copies of looking on.
                             SessionCase{"DragObjectsAndTheCredits",
                                         {0x00, 0x40, 0x20, 0x00, 0x81, 0x05, 0xFB, 0xFF, 0xFE, 0xC0, 0x1F, 0x1F},
                                         1237,
                                         platform::StopCause::ProgramEnd},
                             // A key typed 33 times, 16 page copies apart, in the viewer.
                             SessionCase{"AKeyTypedAgainAndAgain",
                                         {0x01, 0x40, 0x20, 0x00, 0x7F, 0x40, 0x00, 0x0F},
                                         33 * 16 + fuzz::kSessionIdleFrames,
                                         platform::StopCause::FrameLimit}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
