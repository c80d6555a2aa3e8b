#pragma once
// One run in the window, wired: the stop signals' handler, the mouse driver,
// the recording file, the window, the recorder when one is asked for, the
// machine and the pump ticker, each made after the parts it uses.

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/input_recorder.h"
#include "host/output_file.h"
#include "host/output_file_stream.h"
#include "host/sdl/pump_ticker.h"
#include "host/sdl/sdl_backend.h"
#include "host/sdl/window_settings.h"
#include "host/stop_signals.h"
#include "machine/backend.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "machine/observed_backend.h"
#include "machine/run_end.h"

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
  // the recorder; they must outlive the session. `keeping` says where the
  // window saves its files and which settings file it keeps.
  SdlSession(const WindowSettings& settings, std::string commandLine, std::span<const WindowIcon> icons = {},
             std::vector<std::reference_wrapper<MachineObserver>> observers = {}, WindowKeeping keeping = {});
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;

  Machine& GetMachine() { return machine_; }

  // After the run: when the program itself ended it and left text on the
  // screen, that text goes to `terminal`, as DOS left it behind; the
  // recording gets its last line and is put in place, and the settings file
  // the window's last size. Gives one message for each output that was lost.
  std::vector<std::string> Finish(std::ostream& terminal, const RunEnd& end);

  // Then, when the program left text on the screen at its end, that screen
  // stays in the window until a key, a click, the close button or a stop
  // signal: started from a desktop, nobody reads standard output.
  void HoldEndScreen();

 private:
  OutputFile OpenRecording(const WindowSettings& settings) const;
  // The recording's file, line by line, as the recorder writes it.
  class RecordingFile final : public RecordingOutput {
   public:
    explicit RecordingFile(SdlSession& session) : session_(session) {}
    bool Write(std::string_view lines) override;
    void Lost() override;

   private:
    SdlSession& session_;
  };

  void RecordingLost();
  void SayWhereTheRecordingGrows() const;
  std::vector<std::reference_wrapper<MachineObserver>> Watchers(
      std::vector<std::reference_wrapper<MachineObserver>> observers);
  MouseDriver& DriverOf(const WindowSettings& settings);
  MouseDriver& ProgramMouse(const WindowSettings& settings);

  StopSignals stopSignals_;
  CountingMouseDriver mouse_;
  AbsentMouseDriver noMouse_;
  OutputFile recordingFile_;
  OutputFileStreamBuffer recordingBuffer_{recordingFile_};
  std::ostream recording_{&recordingBuffer_};
  RecordingFile recordingOutput_{*this};
  SdlBackend window_;
  std::optional<InputRecorder> recorder_;
  std::optional<RecordingMouseDriver> recordingMouse_;
  ObservedBackend backend_;
  Machine machine_;
  // Last, for it raises the machine's trap; the window, made before it, holds
  // it only in the waits of a running program.
  PumpTicker ticker_;
  bool textLeft_ = false;  // the program ended with text on the screen
};

}  // namespace platform::sdl
