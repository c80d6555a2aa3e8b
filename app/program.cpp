#include "app/program.h"

#include "screens/credits.h"

namespace app {

Program::Program(platform::Machine& machine) : machine_(machine) {}

platform::RunEnd Program::Run() {
  try {
    StartUp();
    FrameLoop();
  } catch (platform::RunEnd& end) {
    return std::move(end);
  }
}

// The handler of the F1 trap: the credits, then back to the 80-column text
// screen in its default colours, and the end of the run.
void Program::QuitProgram() {
  platform::Display& display = machine_.display;
  auto step = [this] { machine_.EventCheck(); };

  // BUGFIX: F1 typed while start-up is still in text mode would have sent
  // the credits into a screen without graphics; the run ends as below, with
  // no credits.
  if (display.Mode() == platform::ScreenMode::Graphics) {
    // 1. In the viewer only the viewport of the hidden page is cleared.
    step();
    display.Clear();
    // 2.
    step();
    if (state_.skipIntro == 0) screens::ShowCredits(machine_, logoImage_, titleImage_);
  }
  // 3. and 4. Coming from graphics, the switch clears the screen.
  step();
  display.SetTextMode();
  step();
  display.SelectPages(0, 0);
  // 5.
  step();
  display.RestorePalette();
  // 6. The background is not set.
  step();
  display.SetForeground(7);
  // 7.
  step();
  display.Clear();
  // 8.
  step();
  throw platform::ProgramEnd(0);
}

}  // namespace app
