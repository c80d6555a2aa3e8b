/*
 * Wires up one windowed run and winds it down. When a recording file is open, the constructor puts
 * a recorder in two places: first among the watchers of the machine's calls, and between the
 * program and the mouse driver. Finish then stops the ticker, prints the text screen left behind
 * and closes the recording.
 */
#include "platform/sdl/sdl_session.h"

#include <stdexcept>

#include "platform/sdl/terminal_text.h"

namespace platform::sdl {

SdlSession::SdlSession(const WindowSettings& settings, std::string commandLine,
                       std::vector<std::reference_wrapper<MachineObserver>> observers)
    : mouse_(settings.mousePresent),
      recordingFile_(OpenRecording(settings)),
      window_(settings.frameRateHz, mouse_, &interrupt_),
      recorder_(recordingFile_.is_open() ? std::optional<InputRecorder>(std::in_place, recordingFile_) : std::nullopt),
      recordingMouse_(recorder_ ? std::optional<RecordingMouseDriver>(std::in_place, mouse_, *recorder_)
                                : std::nullopt),
      backend_(window_, Watchers(std::move(observers))),
      machine_(backend_, &ProgramMouse(), commandLine) {
  // Written before the caller can run the machine, so the header precedes what the run records.
  if (recorder_) recorder_->WriteHeader(commandLine, settings.mousePresent);
  ticker_.emplace(machine_.keyTrap);
}

// Without a recording the stream comes back unopened, which the constructor reads through
// is_open() as "make no recorder".
std::ofstream SdlSession::OpenRecording(const WindowSettings& settings) {
  std::ofstream file;
  if (!settings.recordFile) return file;
  file.open(*settings.recordFile, std::ios::out | std::ios::trunc);
  if (!file) throw std::runtime_error("cannot write the recording " + *settings.recordFile);
  return file;
}

// The recorder first, so that what it writes is in before any other watcher
// looks.
std::vector<std::reference_wrapper<MachineObserver>> SdlSession::Watchers(
    std::vector<std::reference_wrapper<MachineObserver>> observers) {
  if (recorder_) observers.insert(observers.begin(), *recorder_);
  return observers;
}

// With a recording, the program's mouse reads pass through the recorder.
MouseDriver& SdlSession::ProgramMouse() {
  if (recordingMouse_) return *recordingMouse_;
  return mouse_;
}

void SdlSession::Finish(std::ostream& terminal, bool programEnded) {
  ticker_.reset();
  // A run ended from outside, or one that ends in a graphics mode, prints nothing.
  if (programEnded && machine_.display.Mode() == ScreenMode::Text) {
    terminal << TerminalText(machine_.display.Text());
    terminal.flush();
  }
  if (recordingFile_.is_open()) recordingFile_.close();
}

}  // namespace platform::sdl
