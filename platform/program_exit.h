#pragma once
// The one road out of a run: whatever ends the program throws ProgramExit, and
// the stack unwinds to main, which returns the status. Nothing calls exit().

#include <string>

namespace platform {

struct ProgramExit {
  int status = 0;
  // A message for the user beside the screen, empty for a normal end.
  std::string message;
};

}  // namespace platform
