#pragma once
// One run in the window, wired: the Ctrl+C handler, the mouse driver, the
// window, the machine, the recorder when one is asked for, and the pump
// ticker, in the order in which they must come and go.

#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/sdl/input_recorder.h"
#include "platform/sdl/interrupt_signal.h"
#include "platform/sdl/pump_ticker.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/window_settings.h"

namespace platform::sdl {

class SdlSession {
 public:
  // Throws SdlError when no window can be opened, std::runtime_error when the
  // recording cannot be written.
  SdlSession(const WindowSettings& settings, std::string commandLine);
  ~SdlSession();
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;

  Machine& GetMachine() { return *machine_; }
  SdlHost& Host() { return *host_; }

  // After the run: when the program left text on the screen, that text goes
  // to `terminal`, as DOS left it behind; the recording is closed.
  void Finish(std::ostream& terminal);

 private:
  InterruptSignal interrupt_;
  CountingMouseDriver mouse_;
  std::ofstream recordingFile_;
  std::unique_ptr<SdlHost> host_;
  std::unique_ptr<Machine> machine_;
  std::unique_ptr<InputRecorder> recorder_;
  std::unique_ptr<RecordingMouseDriver> recordingMouse_;
  std::unique_ptr<PumpTicker> ticker_;
};

}  // namespace platform::sdl
