// A session's input recorded as a runner script: keys stamped with the page
// copy at which the program took them, mouse reads as they returned, a
// header that says how to replay it, and a write that fails told once.

#include <gtest/gtest.h>

#include <string>

#include "host/headless/script.h"
#include "host/input_recorder.h"
#include "machine/display.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "machine/observed_backend.h"
#include "tests/support/driver_reads.h"
#include "tests/support/fake_backend.h"

namespace {

using platform::Key;
using platform::KeyStroke;

// The recording in a string; from the failing line on, the writes fail.
struct RecordingInText final : platform::RecordingOutput {
  explicit RecordingInText(int firstFailing = 0) : failFrom(firstFailing) {}
  bool Write(std::string_view lines) override {
    ++writes;
    if (failFrom != 0 && writes >= failFrom) return false;
    text += lines;
    return true;
  }
  void Lost() override { ++lost; }
  int failFrom;
  int writes = 0;
  int lost = 0;
  std::string text;
};

// A machine with the recorder riding along, whose page-copy count a test
// can move on.
struct RecordedMachine {
  explicit RecordedMachine(RecordingInText& script) : recorder(script, "the window") {
    machine.display.SetGraphicsMode();
  }
  void CopyTimes(int count) {
    for (int i = 0; i < count; ++i) machine.display.CopyPage(1, 0);
  }
  testing_support::FakeBackend backend;
  platform::InputRecorder recorder;
  platform::ObservedBackend observed{backend, {recorder}};
  platform::AbsentMouseDriver noMouse;
  platform::Machine machine{observed, noMouse, ""};
};

TEST(InputRecorder, StampsKeysWithThePageCopyCountAtWhichTheyWereTaken) {
  RecordingInText script;
  RecordedMachine recorded(script);
  platform::Machine& machine = recorded.machine;
  recorded.recorder.KeyTaken(machine, Key{'x', 0x2D});
  recorded.CopyTimes(12);
  recorded.recorder.KeyTaken(machine, Key{'+', 0x0D});
  recorded.recorder.KeyTrapped(machine, KeyStroke{0x3B, platform::ExtendedKey(0x54)});
  recorded.recorder.KeyTaken(machine, Key{'\x1b', 0x01});
  EXPECT_EQ(script.text, "0 key x\n12 key +\n12 key f1\n12 key esc\n");
  EXPECT_NO_THROW(platform::ParseScript(script.text));
}

TEST(InputRecorder, HeaderSaysHowToReplayTheRun) {
  RecordingInText script;
  platform::InputRecorder recorder(script, "the page");
  recorder.WriteHeader(std::string("demo :\nx\0y", 10), false);
  const std::string text = script.text;
  EXPECT_NE(text.find("--no-mouse"), std::string::npos);
  EXPECT_NE(text.find("--tail TEXT"), std::string::npos);
  EXPECT_NE(text.find("command line: demo : x y\n"), std::string::npos);
  EXPECT_NE(text.find("recorded in the page"), std::string::npos);
  EXPECT_TRUE(platform::ParseScript(text).empty());
}

TEST(RecordingMouseDriver, WritesEachReadAsTheMotionAndButtonsItReturned) {
  RecordingInText script;
  RecordedMachine counter(script);
  platform::CountingMouseDriver mouse;
  platform::RecordingMouseDriver recording(mouse, counter.recorder);

  const auto read = [&] { testing_support::ReadDriver(recording); };
  platform::MouseRegisters reset;
  recording.Interrupt33(reset);
  EXPECT_EQ(reset.ax, -1);  // the driver's answers pass through

  mouse.AddMotion(7, -3);
  counter.CopyTimes(1);
  read();  // 1: motion with no button
  counter.CopyTimes(1);
  read();  // 2: nothing new: no line
  mouse.SetButtons(1);
  mouse.AddMotion(100000, 0);
  counter.CopyTimes(1);
  read();  // 3: the left button, the motion as the driver saturated it
  mouse.SetButtons(5);
  read();  // 3: left with middle, no motion
  mouse.SetButtons(0);
  read();  // 3: released
  EXPECT_EQ(script.text, "1 mouse 7 -3 0\n3 mouse 32767 0 1\n3 mouse 0 0 5\n3 mouse 0 0 0\n");
  EXPECT_NO_THROW(platform::ParseScript(script.text));
}

TEST(InputRecorder, TellsALostRecordingOnceAndGoesOn) {
  RecordingInText script(2);
  platform::InputRecorder recorder(script, "the window");
  recorder.WriteHeader("", true);
  recorder.MouseRead(1, 2, 1);
  recorder.MouseRead(3, 4, 1);
  EXPECT_EQ(script.writes, 3);
  EXPECT_EQ(script.lost, 1);
  EXPECT_EQ(script.text.find("mouse"), std::string::npos);
}

}  // namespace
