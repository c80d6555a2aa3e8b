#pragma once
// Ctrl+C in the terminal. The handler only sets a flag; the window's event
// pump sees it and ends the run with status 130, the shell's code for a
// program stopped by SIGINT, through the one road out that every end takes.

namespace platform::sdl {

class InterruptSignal {
 public:
  static constexpr int kExitStatus = 130;

  // Installs the handler, with the flag lowered; the destructor puts the one
  // before back.
  InterruptSignal();
  ~InterruptSignal();
  InterruptSignal(const InterruptSignal&) = delete;
  InterruptSignal& operator=(const InterruptSignal&) = delete;

  bool Raised() const;
};

}  // namespace platform::sdl
