// The F1 trap: caught the moment it is typed, acted on at the next
// statement boundary, and never seen by the program's own key reads.

#include <gtest/gtest.h>

#include <string>

#include "machine/key_trap.h"
#include "machine/machine.h"
#include "machine/pc_keys.h"
#include "machine/run_end.h"
#include "tests/support/fake_backend.h"

namespace {

using platform::KeyModifiers;
using platform::NamedKey;
using platform::RunEnd;
using testing_support::CharacterStroke;
using testing_support::F1Stroke;
using testing_support::FakeMachine;

constexpr int kF1 = 1;

class KeyTrapTest : public testing::Test {
 protected:
  // Start-up's step: the handler armed, then the trap switched on.
  void ArmAndEnable() {
    machine.ArmKeyTrap(kF1, [this] { OnF1(); });
    machine.EnableKeyTrap(kF1);
  }
  virtual void OnF1() { ++handlerCalls; }

  FakeMachine fake;
  platform::Machine& machine = fake.machine;
  int handlerCalls = 0;
};

TEST_F(KeyTrapTest, WhenOffLetsF1ThroughAsAnOrdinaryKey) {
  machine.ArmKeyTrap(kF1, [this] { ++handlerCalls; });  // armed but not on
  machine.KeyDown(F1Stroke());
  machine.EventCheck();
  EXPECT_EQ(handlerCalls, 0);
  EXPECT_EQ(machine.PollKey(), std::string({'\0', '\x3B'}));
}

TEST_F(KeyTrapTest, EnablingRaisesTheFlagButCallsNoHandlerWithoutAKey) {
  ArmAndEnable();
  EXPECT_TRUE(machine.keyTrap.EventPending());
  machine.EventCheck();
  EXPECT_FALSE(machine.keyTrap.EventPending());
  EXPECT_EQ(handlerCalls, 0);
  EXPECT_TRUE(machine.keyTrap.IsOn());
}

TEST_F(KeyTrapTest, WhenOnSwallowsF1AndCallsTheHandlerAtTheNextBoundary) {
  ArmAndEnable();
  machine.EventCheck();
  machine.KeyDown(F1Stroke());
  EXPECT_TRUE(machine.keyTrap.HasOccurred());
  EXPECT_TRUE(machine.keyTrap.EventPending());
  EXPECT_TRUE(machine.TrapPending());  // a backend's wait for a picture ends for it
  EXPECT_EQ(handlerCalls, 0);          // not before the boundary
  EXPECT_EQ(machine.PollKey(), "");
  machine.EventCheck();
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_FALSE(machine.keyTrap.HasOccurred());
  EXPECT_FALSE(machine.keyTrap.IsHeld());  // this handler returned
  EXPECT_FALSE(machine.TrapPending());
  machine.EventCheck();
  EXPECT_EQ(handlerCalls, 1);
}

TEST_F(KeyTrapTest, CatchesF1WithAnyShiftCtrlOrAlt) {
  ArmAndEnable();
  const KeyModifiers modifiers[] = {
      {true, false, false}, {false, true, false}, {false, false, true}, {true, true, true}};
  for (const KeyModifiers& held : modifiers) {
    const int before = handlerCalls;
    machine.KeyDown(platform::StrokeFor(NamedKey::F1, held));
    machine.EventCheck();
    EXPECT_EQ(handlerCalls, before + 1);
    EXPECT_EQ(machine.PollKey(), "");
  }
}

TEST_F(KeyTrapTest, LetsEveryOtherKeyReachTheKeyReads) {
  ArmAndEnable();
  machine.KeyDown(CharacterStroke('+'));
  machine.KeyDown(F1Stroke());
  machine.KeyDown(CharacterStroke('-'));
  machine.KeyDown(platform::StrokeFor(NamedKey::F2, KeyModifiers{}));
  machine.KeyDown(platform::StrokeFor(NamedKey::F11, KeyModifiers{}));
  EXPECT_EQ(machine.PollKey(), "+");
  EXPECT_EQ(machine.PollKey(), "-");
  EXPECT_EQ(machine.PollKey(), std::string({'\0', '\x3C'}));
  EXPECT_EQ(machine.PollKey(), std::string({'\0', '\x85'}));
  EXPECT_EQ(machine.PollKey(), "");
}

TEST_F(KeyTrapTest, SeveralPressesBeforeABoundaryMakeOneHandlerCall) {
  ArmAndEnable();
  for (int press = 0; press < 40; ++press) machine.KeyDown(F1Stroke());  // auto-repeat, more than the buffer holds
  machine.EventCheck();
  machine.EventCheck();
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_EQ(machine.keyboard.Count(), 0u);
}

TEST_F(KeyTrapTest, NothingPendingMakesTheCheckDoNothing) {
  ArmAndEnable();
  machine.EventCheck();
  const int pumpsBefore = fake.backend.PumpCount();
  for (int step = 0; step < 1000; ++step) machine.EventCheck();
  EXPECT_EQ(fake.backend.PumpCount(), pumpsBefore);
  EXPECT_EQ(handlerCalls, 0);
  machine.keyTrap.RequestPump();
  machine.EventCheck();
  EXPECT_EQ(fake.backend.PumpCount(), pumpsBefore + 1);
  EXPECT_EQ(handlerCalls, 0);
}

// A handler that types F1 itself and reaches boundaries while it runs.
class HeldTrap : public KeyTrapTest {
 protected:
  void OnF1() override {
    ++handlerCalls;
    heldInside = machine.keyTrap.IsHeld();
    if (handlerCalls > 1) return;
    machine.KeyDown(F1Stroke());
    pendingInside = machine.TrapPending();
    machine.EventCheck();
    machine.EventCheck();
    polledInside = machine.PollKey();
  }
  bool heldInside = false;
  bool pendingInside = true;
  std::string polledInside = "unset";
};

TEST_F(HeldTrap, RecordsF1WhileHeldButActsOnItOnlyAfterTheHandlerReturns) {
  ArmAndEnable();
  machine.KeyDown(F1Stroke());
  machine.EventCheck();
  EXPECT_TRUE(heldInside);
  EXPECT_FALSE(pendingInside);  // a wait inside the handler is not cut short
  EXPECT_EQ(polledInside, "");  // swallowed while held, too
  EXPECT_EQ(handlerCalls, 1);   // no call from inside the handler
  EXPECT_TRUE(machine.keyTrap.EventPending());
  machine.EventCheck();
  EXPECT_EQ(handlerCalls, 2);  // queued again when the first call returned
}

TEST_F(KeyTrapTest, AHandlerThatEndsTheProgramUnwindsOutOfTheCheckAndStaysHeld) {
  machine.ArmKeyTrap(kF1, [this] {
    ++handlerCalls;
    throw platform::ProgramEnd(0);
  });
  machine.EnableKeyTrap(kF1);
  machine.KeyDown(F1Stroke());
  try {
    machine.EventCheck();
    FAIL() << "the check returned";
  } catch (const RunEnd& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_EQ(handlerCalls, 1);
  // The quit path runs on held: F1 now does nothing at all.
  EXPECT_TRUE(machine.keyTrap.IsHeld());
  machine.KeyDown(F1Stroke());
  EXPECT_NO_THROW(machine.EventCheck());
  EXPECT_EQ(machine.PollKey(), "");
  EXPECT_EQ(handlerCalls, 1);
}

TEST_F(KeyTrapTest, F1TypedDuringAKeyWaitRunsTheHandlerFromTheWait) {
  machine.ArmKeyTrap(kF1, [] { throw platform::ProgramEnd(0); });
  machine.EnableKeyTrap(kF1);
  machine.EventCheck();
  fake.backend.TypeWhileWaiting(F1Stroke());
  fake.backend.TypeWhileWaiting(CharacterStroke('k'));
  EXPECT_THROW(machine.WaitKey(), RunEnd);
  EXPECT_EQ(machine.PollKey(), "");  // neither F1 nor the key after it was read
}

}  // namespace
