#include "platform/sdl/sdl_session.h"

#include <stdexcept>

#include "platform/sdl/terminal_text.h"

namespace platform::sdl {
SdlSession::SdlSession(const WindowSettings& settings, std::string commandLine) : mouse_(settings.mousePresent) {
  if (settings.recordFile) {
    recordingFile_.open(*settings.recordFile, std::ios::out | std::ios::trunc);
    if (!recordingFile_) throw std::runtime_error("cannot write the recording " + *settings.recordFile);
  }
  host_ = std::make_unique<SdlHost>(settings.frameRateHz, mouse_, &interrupt_);

  if (settings.recordFile) {
    // The recorder reads the page-copy count from the machine's display, and
    // the machine takes the recording driver when it is made: the recorder is
    // given the display once the machine exists.
    recorder_ = std::make_unique<InputRecorder>(recordingFile_);
    recordingMouse_ = std::make_unique<RecordingMouseDriver>(mouse_, *recorder_);
    machine_ = std::make_unique<Machine>(*host_, recordingMouse_.get(), commandLine);
    recorder_->Watch(machine_->display);
    recorder_->WriteHeader(commandLine, settings.mousePresent);
    machine_->SetKeyObserver(recorder_.get());
  } else {
    machine_ = std::make_unique<Machine>(*host_, &mouse_, commandLine);
  }
  host_->Attach(*machine_);
  ticker_ = std::make_unique<PumpTicker>(machine_->keyTrap);
}

SdlSession::~SdlSession() {
  // The ticker touches the machine's trap, and the machine holds the host as
  // its display observer: ticker, machine, host, in that order.
  ticker_.reset();
  machine_.reset();
  host_.reset();
}

void SdlSession::Finish(std::ostream& terminal) {
  ticker_.reset();
  if (!host_->EndedByUser() && machine_->display.Mode() == ScreenMode::Text) {
    terminal << TerminalText(machine_->display.Text());
    terminal.flush();
  }
  if (recordingFile_.is_open()) recordingFile_.close();
}

}  // namespace platform::sdl
