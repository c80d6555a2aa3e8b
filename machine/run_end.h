#pragma once
// The one road out of a run. Whatever ends it throws RunEnd, naming why, and
// the stack unwinds to main, which returns the status. Nothing calls exit().

#include <string>

namespace platform {

enum class StopCause {
  ProgramEnd,       // the program's own end: its quit path, or a service that stopped it
  WindowClosed,     // the user closed the window
  Interrupt,        // Ctrl+C in the terminal, or another stop signal
  ScriptExhausted,  // a scripted run has no input left for the program
  FrameLimit,       // a run stopped after the page copies it was given
  OutputFailed,     // an output of the run could not be written
};

struct RunEnd {
  StopCause cause = StopCause::ProgramEnd;
  // The exit status: 0 for the program's normal ends, 255 after "Illegal
  // function call", 130 after Ctrl+C; 0 for the stops of a scripted run.
  int status = 0;
  // A message for the user beside the screen, empty for a normal end.
  std::string message;
};

// The program's own end with its status.
inline RunEnd ProgramEnd(int status, std::string message = {}) {
  return RunEnd{StopCause::ProgramEnd, status, std::move(message)};
}

}  // namespace platform
