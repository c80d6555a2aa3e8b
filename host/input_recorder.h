#pragma once
// A session's input written as a script of the headless runner, so that the
// runner replays it picture for picture: the window's and the page's.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "machine/backend.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "machine/run_end.h"

namespace platform {

// A session's input written as a script of the headless runner, so that the
// runner replays it picture for picture. Each key is stamped with the page-copy
// count at which the program took it from the buffer, F1 with the count at
// which the trap caught it, and each mouse read with the motion and buttons it
// returned: the runner makes an event of frame N take effect once the program
// has made N page copies, which is exactly before the take or the read.
//
// The script's name of a key as it comes out of the buffer ("a", "+",
// "space", "f2", "ctrl+c", ...), or none for a key no name gives.
std::optional<std::string> ScriptKeyName(Key key);
// The script's name of a stroke caught by the trap ("f1").
std::optional<std::string> ScriptKeyName(const KeyStroke& stroke);

// Where a recording goes: the window's file, the page's download.
class RecordingOutput {
 public:
  virtual ~RecordingOutput() = default;
  // Writes whole lines of the script; false when they could not be written.
  virtual bool Write(std::string_view lines) = 0;
  // Told once, at the first line that could not be written.
  virtual void Lost() {}
};

// Rides along with the host's backend and writes what it is told.
class InputRecorder final : public MachineObserver {
 public:
  // `recordedIn` names the host in the header ("the window").
  InputRecorder(RecordingOutput& output, std::string recordedIn)
      : output_(output), recordedIn_(std::move(recordedIn)) {}

  // Comment lines at the head: how to replay the run.
  void WriteHeader(const std::string& commandLine, bool mousePresent);

  void PageCopied(Machine& machine, PageCopy copy) override;
  void KeyTaken(Machine& machine, Key key) override;
  // F1 is caught while the host pumps, which may be in the middle of a
  // page copy's presentation: its count is the machine's, read at once.
  void KeyTrapped(Machine& machine, KeyStroke stroke) override;
  // One frame-loop read: the motion of function 0Bh and the buttons of
  // function 3 that followed it. The program reads the mouse between page
  // copies, so the count is the one of the last copy told.
  void MouseRead(int dxMickeys, int dyMickeys, int buttons);
  // The last line: how the session ended. A session ended from outside the
  // program (the close button, a stop signal) gets an end line, so that its
  // replay ends the same way with the same status; the program's own end
  // needs none and gets a comment.
  void WriteEnd(Machine& machine, const RunEnd& end);

 private:
  void WriteKey(const std::optional<std::string>& name, Key key);
  void Write(const std::string& lines);

  RecordingOutput& output_;
  std::string recordedIn_;
  bool reportedLost_ = false;
  std::uint64_t pageCopies_ = 0;  // as the machine last told it
  int heldButtons_ = 0;           // what the runner's driver holds after the last line
};

// Stands between the program and the real driver and tells the recorder what
// each motion-and-buttons read returned.
class RecordingMouseDriver : public MouseDriver {
 public:
  RecordingMouseDriver(MouseDriver& driver, InputRecorder& recorder) : driver_(driver), recorder_(recorder) {}

  void Interrupt33(MouseRegisters& registers) override;

 private:
  MouseDriver& driver_;
  InputRecorder& recorder_;
  int pendingDx_ = 0;
  int pendingDy_ = 0;
};

}  // namespace platform
