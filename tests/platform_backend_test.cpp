// The one seam: what the machine tells its backend and in which order the
// observers riding along hear it, each call handed the machine.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "machine/backend.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "machine/observed_backend.h"
#include "machine/pc_keys.h"
#include "machine/run_end.h"

namespace {

using platform::Machine;

// Writes each call it hears as "who:call" into one log shared by all.
class Listening final : public platform::Backend {
 public:
  // The log is held by reference and must outlive the listener. Sharing one log among several
  // listeners is what records the order of calls between them.
  Listening(std::string who, std::vector<std::string>& log) : who_(std::move(who)), log_(log) {}

  // The count is read from the machine during the call, so an expected "#1" also proves that the
  // copy was already counted when the backend heard of it.
  void PageCopied(Machine& machine, platform::PageCopy copy) override {
    Note(std::string(copy == platform::PageCopy::OntoShownPage ? "shown copy" : "hidden copy") + " #" +
         std::to_string(machine.display.PageCopyCount()));
  }
  void ScreenChanged(Machine&) override { Note("screen"); }
  void KeyTaken(Machine&, platform::Key key) override { Note(std::string("taken ") + key.character); }
  void KeyTrapped(Machine&, platform::KeyStroke stroke) override { Note("trapped " + std::to_string(stroke.makeCode)); }
  void Pump(Machine&) override { Note("pump"); }
  // The backend has to produce a key here for the machine's wait to end; pressing 'w' from inside
  // the call stands in for a user.
  void WaitForKey(Machine& machine) override {
    Note("wait");
    machine.KeyDown(platform::StrokeForCharacter('w', {}));
  }

 private:
  void Note(const std::string& call) { log_.push_back(who_ + ":" + call); }
  std::string who_;
  std::vector<std::string>& log_;
};

struct SeamCase {
  const char* name;
  std::function<void(Machine&)> act;
  std::vector<std::string> heard;  // by the backend; each observer hears the same after it
};
void PrintTo(const SeamCase& c, std::ostream* out) { *out << c.name; }

class Seam : public testing::TestWithParam<SeamCase> {};

// The setup brings the machine to graphics mode with an enabled key trap, which the F1 case
// depends on. Its own calls, such as the mode change, are then cleared from the log, so that what
// remains comes from the case's action alone.
TEST_P(Seam, TellsTheBackendFirstThenEachObserverInOrder) {
  std::vector<std::string> log;
  Listening backend("backend", log), first("first", log), second("second", log);
  platform::ObservedBackend observed(backend, {first, second});
  platform::AbsentMouseDriver noMouse;
  Machine machine(observed, noMouse, "");
  machine.display.SetGraphicsMode();
  machine.ArmKeyTrap(1, [] {});
  machine.EnableKeyTrap(1);
  machine.EventCheck();
  log.clear();

  GetParam().act(machine);

  // Each expected call becomes three entries, one per listener, before the next call begins. For
  // the key poll this gives the pump to backend, first and second, and only then "taken k" to the
  // same three; a backend that heard both calls before the observers heard one would fail.
  std::vector<std::string> expected;
  for (const std::string& call : GetParam().heard) {
    expected.push_back("backend:" + call);
    expected.push_back("first:" + call);
    expected.push_back("second:" + call);
  }
  EXPECT_EQ(log, expected);
}

// Page 0 is both drawn on and shown at the start, which is why selecting (0, 0) is silent and why
// a copy from 1 to 0 lands on the shown page while 0 to 1 lands on the hidden one.
INSTANTIATE_TEST_SUITE_P(
    EveryCall, Seam,
    testing::Values(SeamCase{"PageCopy", [](Machine& m) { m.display.CopyPage(1, 0); }, {"shown copy #1"}},
                    SeamCase{
                        "PageCopyOntoTheHiddenPage", [](Machine& m) { m.display.CopyPage(0, 1); }, {"hidden copy #1"}},
                    SeamCase{"PageChange", [](Machine& m) { m.display.SelectPages(1, 0); }, {"screen"}},
                    SeamCase{"SamePagesAgainChangeNothing", [](Machine& m) { m.display.SelectPages(0, 0); }, {}},
                    SeamCase{"ModeChange", [](Machine& m) { m.display.SetTextMode(); }, {"screen"}},
                    SeamCase{"DrawingIsNotShownYet",
                             [](Machine& m) {
                               // A pixel write tells the backend nothing; it is page copies, page
                               // changes and mode changes that do.
                               m.display.SetPixel({1, 1}, 4);
                             },
                             {}},
                    SeamCase{"KeyPoll",
                             [](Machine& m) {
                               // The key press itself is silent. The poll pumps first, giving the
                               // backend a chance to deliver input, and then takes the key.
                               m.KeyDown(platform::StrokeForCharacter('k', {}));
                               m.PollKey();
                             },
                             {"pump", "taken k"}},
                    SeamCase{"F1Trapped",
                             [](Machine& m) { m.KeyDown(platform::StrokeFor(platform::NamedKey::F1, {})); },
                             {"trapped 59"}},
                    SeamCase{"BoundaryWithNothingPending", [](Machine& m) { m.EventCheck(); }, {}},
                    SeamCase{"BoundaryAfterAPumpRequest",
                             [](Machine& m) {
                               // The request only leaves a mark, and the next boundary acts on it;
                               // the case before shows that a boundary without a request stays
                               // silent.
                               m.keyTrap.RequestPump();
                               m.EventCheck();
                             },
                             {"pump"}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Only the backend waits; the observers hear the pumps around the wait and
// the key it brought.
TEST(Seam, OnlyTheBackendWaitsForAKey) {
  std::vector<std::string> log;
  Listening backend("backend", log), observer("observer", log);
  platform::ObservedBackend observed(backend, {observer});
  platform::AbsentMouseDriver noMouse;
  Machine machine(observed, noMouse, "");
  // No key is pending, so the first pump brings nothing and the backend is asked to wait. The 'w'
  // it presses is taken after a second pump. The log is not cleared beforehand, so this also shows
  // that building the machine makes no calls.
  EXPECT_EQ(machine.WaitKey(), "w");
  EXPECT_EQ(log, (std::vector<std::string>{"backend:pump", "observer:pump", "backend:wait", "backend:pump",
                                           "observer:pump", "backend:taken w", "observer:taken w"}));
}

}  // namespace
