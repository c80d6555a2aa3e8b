#include "app/program.h"

#include "screens/credits.h"

namespace app {

Program::Program(platform::Machine& machine) : machine_(machine) {}

platform::RunEnd Program::Run() {
  try {
    try {
      StartUp();
      FrameLoop();
    } catch (const QuitCalled&) {
      QuitProgram();
    }
  } catch (platform::RunEnd& end) {
    return std::move(end);
  }
}

// The handler of the F1 trap: the credits, then back to the 80-column text
// screen in its default colours, and the end of the run.
void Program::QuitProgram() {
  platform::Display& display = machine_.display;

  // BUGFIX: F1 typed while start-up is still in text mode would have sent
  // the credits into a screen without graphics; the run ends as below, with
  // no credits.
  if (display.Mode() == platform::ScreenMode::Graphics) {
    // In the viewer only the viewport of the hidden page is cleared.
    display.Clear();
    machine_.EventCheck();
    if (state_.skipIntro == 0) screens::ShowCredits(machine_, logoImage_, titleImage_);
  }
  // Coming from graphics, the switch to the 80-column text mode clears the
  // screen; the palette goes back to the adapter's default and the
  // foreground to light grey. The background is not set.
  display.SetTextMode();
  display.SelectPages(0, 0);
  display.RestorePalette();
  display.SetForeground(7);
  display.Clear();
  machine_.EventCheck();
  throw platform::ProgramEnd(0);
}

}  // namespace app
