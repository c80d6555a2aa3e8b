#pragma once
// One run in the window, wired: the stop signals' handler, the mouse driver,
// the recording file, the window, the recorder when one is asked for, the
// machine and the pump ticker. Each part is made after the parts it uses and
// goes before them.

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/observed_backend.h"
#include "platform/output_file.h"
#include "platform/output_file_stream.h"
#include "platform/run_end.h"
#include "platform/sdl/input_recorder.h"
#include "platform/sdl/pump_ticker.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/window_settings.h"
#include "platform/stop_signals.h"

namespace platform::sdl {

// The recording asked for cannot be opened.
class RecordingRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SdlSession {
 public:
  // Throws SdlError when no window can be opened, RecordingRefused when the
  // recording cannot be opened, and RunEnd when a stop signal came while it
  // was opened. `icons` are the window's, for the desktop. `observers` are
  // told every call the machine makes of the window, after the window and
  // the recorder; they must outlive the session.
  SdlSession(const WindowSettings& settings, std::string commandLine, std::span<const WindowIcon> icons = {},
             std::vector<std::reference_wrapper<MachineObserver>> observers = {});
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;

  Machine& GetMachine() { return machine_; }

  // After the run: when the program itself ended it and left text on the
  // screen, that text goes to `terminal`, as DOS left it behind; the
  // recording gets its last line and is put in place. Gives one message for
  // each output that was lost.
  std::vector<std::string> Finish(std::ostream& terminal, const RunEnd& end);

  // Then, when the program left text on the screen at its end, that screen
  // stays in the window until a key, a click, the close button or a stop
  // signal: started from a desktop, nobody reads standard output.
  void HoldEndScreen();

 private:
  OutputFile OpenRecording(const WindowSettings& settings) const;
  void RecordingLost();
  void SayWhereTheRecordingGrows() const;
  std::vector<std::reference_wrapper<MachineObserver>> Watchers(
      std::vector<std::reference_wrapper<MachineObserver>> observers);
  MouseDriver& ProgramMouse();

  StopSignals stopSignals_;
  CountingMouseDriver mouse_;
  OutputFile recordingFile_;
  OutputFileStreamBuffer recordingBuffer_{recordingFile_};
  std::ostream recording_{&recordingBuffer_};
  SdlBackend window_;
  std::optional<InputRecorder> recorder_;
  std::optional<RecordingMouseDriver> recordingMouse_;
  ObservedBackend backend_;
  Machine machine_;
  std::optional<PumpTicker> ticker_;
  bool textLeft_ = false;  // the program ended with text on the screen
};

}  // namespace platform::sdl
