// Start-up: from the help screen to the entry into the frame loop, in its
// fixed order. The bitmaps are drawn on the hidden page and captured once.

#include "app/banner.h"
#include "app/help_screen.h"
#include "app/mouse_check.h"
#include "app/program.h"
#include "app/texts.h"
#include "screens/bitmaps.h"
#include "screens/intro.h"

namespace app {
namespace {

constexpr int kF1TrapKey = 1;

}  // namespace

// Draws a bitmap on the cleared hidden page 1 and captures it from the top
// left corner to the given one; then page 0 draws, cleared, and the blank
// page 1 is shown.
void Program::BuildImageOutOfSight(BitmapRoutine draw, platform::WindowPoint lastCorner, platform::ImageBuffer& into) {
  platform::Display& display = machine_.display;
  machine_.EventCheck();
  display.SelectPages(1, 0);
  machine_.EventCheck();
  display.Clear();
  machine_.EventCheck();
  draw(machine_, imageReader_);
  machine_.EventCheck();
  display.Capture({0, 0}, lastCorner, into);
  machine_.EventCheck();
  display.Clear();
  machine_.EventCheck();
  display.SelectPages(0, 1);
  machine_.EventCheck();
  display.Clear();
}

void Program::StartUp() {
  platform::Display& display = machine_.display;
  auto step = [this] { machine_.EventCheck(); };

  // 1.
  ShowHelp(machine_);
  // 2. A colon anywhere, a drive letter's included, skips the intro and credits.
  step();
  if (machine_.CommandTail().find(':') != std::string::npos) state_.skipIntro = 1;
  // 3.
  ShowBanner(machine_);
  // 4. From here on F1 acts at the next step, wherever the program is.
  step();
  machine_.ArmKeyTrap(kF1TrapKey, [this] { QuitProgram(); });
  step();
  machine_.EnableKeyTrap(kF1TrapKey);
  // 5. to 7.
  CheckMouse(machine_, mouse_);
  // 8. The message names 640x480; the mode is 640 x 350.
  step();
  display.SetCursor(3, 1);
  display.Write(kSettingUpMessage);
  // 9.
  step();
  display.SetGraphicsMode();
  // 10.
  step();
  display.WriteLine(kSettingUpDoneMessage);
  // 11.
  step();
  display.Clear();
  // 12.
  step();
  logoImage_ = platform::ImageBuffer(1300);
  step();
  titleImage_ = platform::ImageBuffer(8300);
  // 13. Window coordinates are pixels.
  step();
  display.SetWindow({0, 0}, {639, 349});
  // 14.
  step();
  display.Write(kLoadingMessage);
  step();
  display.WriteLine(kPatienceMessage);
  // 15. to 21. The message stays in view while the title is drawn out of sight.
  BuildImageOutOfSight(screens::DrawTitleBitmap, {199, 27}, titleImage_);
  // 22.
  step();
  if (state_.skipIntro == 0) screens::PlayIntro(machine_, imageReader_, logoImage_, titleImage_);
  // 23. The intro leaves a window of its own.
  step();
  display.SetWindow({0, 0}, {639, 349});
  // 24.
  step();
  display.Clear();
  // 25. to 31. The logo capture is one column wider than the bitmap.
  BuildImageOutOfSight(screens::DrawLogoBitmap, {118, 10}, logoImage_);
  // 32. -100 is the top edge.
  step();
  display.SetWindow({-160, -100}, {160, 100});
  // 33. The border is drawn on page 0, which the first page copy overwrites.
  step();
  display.SetViewport(11, 16, 629, 334, 9);
  // 34. The initial view, objectCount last.
  step();
  view_.focalLength = 400;
  step();
  view_.viewAngle[1] = 2.3f;
  step();
  view_.viewAngle[2] = 0;
  step();
  view_.viewAngle[3] = -3.8999f;
  step();
  view_.offsetX = 0;
  step();
  view_.distance = 20.5f;
  step();
  view_.offsetY = -0.5f;
  step();
  state_.objectCount = 3;
  // 35.
  step();
  state_.titleText = std::string(kTitleText);
}

}  // namespace app
