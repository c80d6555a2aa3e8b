#include "host/sdl/sdl_session.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "host/quoted_text.h"
#include "host/sdl/saved_file_name.h"
#include "host/sdl/terminal_text.h"

namespace platform::sdl {

SdlSession::SdlSession(const WindowSettings& settings, std::string commandLine, std::span<const WindowIcon> icons,
                       std::vector<std::reference_wrapper<MachineObserver>> observers)
    : recordingFile_(OpenRecording(settings)),
      window_(settings, mouse_, stopSignals_, ticker_, icons),
      recorder_(recordingFile_.IsOpen()
                    ? std::optional<InputRecorder>(std::in_place, recording_, [this] { RecordingLost(); })
                    : std::nullopt),
      recordingMouse_(recorder_ ? std::optional<RecordingMouseDriver>(std::in_place, DriverOf(settings), *recorder_)
                                : std::nullopt),
      backend_(window_, Watchers(std::move(observers))),
      machine_(backend_, ProgramMouse(settings), commandLine),
      ticker_(machine_.keyTrap) {
  if (recorder_) recorder_->WriteHeader(commandLine, settings.mousePresent);
  SayWhereTheRecordingGrows();
}

// Opening a FIFO waits for its reader; a stop signal meanwhile ends the run
// as it would end any other, with the signal's status.
OutputFile SdlSession::OpenRecording(const WindowSettings& settings) const {
  OutputFile file;
  std::string error;
  if (settings.recordFile && !file.Open(*settings.recordFile, error)) {
    if (const int signal = stopSignals_.Raised())
      throw RunEnd{StopCause::Interrupt, StopSignals::ExitStatus(signal), {}};
    throw RecordingRefused("cannot record the session: " + error);
  }
  return file;
}

// The recording takes its name when the session ends; until then it grows
// in a hidden file beside it, which a user can still find if the window is
// killed or crashes.
void SdlSession::SayWhereTheRecordingGrows() const {
  if (recordingFile_.TemporaryPath().empty()) return;
  std::cerr << "kelmorandite: recording the session in " << Escaped(WhereIs(recordingFile_.TemporaryPath()))
            << ", which becomes " << Escaped(recordingFile_.Path()) << " when the session ends" << std::endl;
}

// Said at once, in the title and in the terminal, while the user can still
// act; the run goes on, and ends with a status that says an output was lost.
void SdlSession::RecordingLost() {
  const std::string message = "the recording is lost: " + recordingFile_.Failure();
  std::cerr << "kelmorandite: " << message << std::endl;
  window_.ShowMessage(message);
}

// The recorder first, so that what it writes is in before any other watcher
// looks.
std::vector<std::reference_wrapper<MachineObserver>> SdlSession::Watchers(
    std::vector<std::reference_wrapper<MachineObserver>> observers) {
  if (recorder_) observers.insert(observers.begin(), *recorder_);
  return observers;
}

// The window feeds its counting driver either way; without a mouse the
// program finds nothing behind the vector.
MouseDriver& SdlSession::DriverOf(const WindowSettings& settings) {
  if (settings.mousePresent) return mouse_;
  return noMouse_;
}

// With a recording, the program's mouse reads pass through the recorder.
MouseDriver& SdlSession::ProgramMouse(const WindowSettings& settings) {
  if (recordingMouse_) return *recordingMouse_;
  return DriverOf(settings);
}

std::vector<std::string> SdlSession::Finish(std::ostream& terminal, const RunEnd& end) {
  ticker_.Stop();
  std::vector<std::string> lost;
  if (end.cause == StopCause::ProgramEnd && machine_.display.Mode() == ScreenMode::Text) {
    errno = 0;
    const std::string text = TerminalText(machine_.display.Text());
    terminal << text;
    terminal.flush();
    textLeft_ = !text.empty();
    if (!terminal) {
      lost.push_back(std::string("cannot write the text screen to standard output: ") +
                     (errno != 0 ? std::strerror(errno) : "the stream failed"));
    }
  }
  if (recorder_) {
    recorder_->WriteEnd(machine_, end);
    std::string error;
    if (!recordingFile_.Commit(error)) lost.push_back("the recording is lost: " + error);
  }
  return lost;
}

void SdlSession::HoldEndScreen() {
  if (textLeft_) window_.HoldEndScreen(machine_);
}

}  // namespace platform::sdl
