#pragma once
// One run of the demo on a machine: start-up, the frame loop and the quit
// path, with all the run's state in plain objects owned here.

#include <string>

#include "app/program_state.h"
#include "machine/image_buffer.h"
#include "machine/machine.h"
#include "machine/mouse.h"
#include "machine/run_end.h"
#include "scene/view_parameters.h"
#include "screens/image_data.h"

namespace app {

class Program {
 public:
  explicit Program(platform::Machine& machine);

  // Runs until the run ends, whatever ends it: the program's own end (status
  // 0 for both normal ends, 255 when a display service stopped it) or a stop
  // from the backend or the scripted run (a closed window, a frame limit).
  platform::RunEnd Run();

  const ProgramState& State() const { return state_; }
  const scene::ViewParameters& View() const { return view_; }
  const platform::MouseState& Mouse() const { return mouse_; }
  // For tests that put the view where no mouse can take it (angles of 1e30,
  // a depth of exactly zero); the program reads it at its next step.
  scene::ViewParameters& ViewForTesting() { return view_; }

 private:
  using BitmapRoutine = void (*)(platform::Machine&, screens::ImageReader&);

  void StartUp();
  void BuildImageOutOfSight(BitmapRoutine draw, platform::LogicalPoint lastCorner, platform::ImageBuffer& into);
  [[noreturn]] void FrameLoop();
  void RunFramePass();
  [[noreturn]] void QuitProgram();

  // F1's handler never goes back to where F1 was caught: it ends the run.
  // So the trap only leaves, as this, and the handler runs once the stack
  // is back in Run. Nothing that F1 interrupts can then have the credits and
  // their waits running beneath it: a drawing routine never waits.
  struct QuitCalled {};

  platform::Machine& machine_;
  ProgramState state_;
  scene::ViewParameters view_;
  platform::MouseState mouse_;
  screens::ImageReader imageReader_;
  platform::ImageBuffer logoImage_;
  platform::ImageBuffer titleImage_;
};

}  // namespace app
