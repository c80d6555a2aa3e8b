// Start-up: from the help screen to the entry into the frame loop, in its
// fixed order. The bitmaps are drawn on the hidden page and captured once.

#include "app/banner.h"
#include "app/help_screen.h"
#include "app/mouse_check.h"
#include "app/program.h"
#include "app/texts.h"
#include "app/viewer_objects.h"
#include "screens/bitmaps.h"
#include "screens/intro.h"

namespace app {
namespace {

constexpr int kF1TrapKey = 1;

}  // namespace

// Draws a bitmap on the cleared hidden page 1 and captures it from the top
// left corner to the given one; then page 0 draws, cleared, and the blank
// page 1 is shown.
void Program::BuildImageOutOfSight(BitmapRoutine draw, platform::LogicalPoint lastCorner, platform::ImageBuffer& into) {
  platform::Display& display = machine_.display;
  display.SelectPages(1, 0);
  display.Clear();
  machine_.EventCheck();
  draw(machine_, imageReader_);
  display.Capture({0, 0}, lastCorner, into);
  display.Clear();
  display.SelectPages(0, 1);
  display.Clear();
}

void Program::StartUp() {
  platform::Display& display = machine_.display;

  // The help screen comes first, in the text mode the program started in;
  // the F1 trap is not armed yet, so F1 there is an ordinary key.
  ShowHelp(machine_);
  // A colon anywhere, a drive letter's included, skips the intro and the
  // credits.
  machine_.EventCheck();
  if (machine_.CommandTail().find(':') != std::string::npos) state_.skipIntro = 1;
  ShowBanner(machine_);

  // From here on F1 acts at the next step, wherever the program is.
  machine_.EventCheck();
  machine_.ArmKeyTrap(kF1TrapKey, [] { throw QuitCalled{}; });
  machine_.EventCheck();
  machine_.EnableKeyTrap(kF1TrapKey);
  // Without a mouse driver the run ends here, in text mode.
  CheckMouse(machine_, mouse_);

  // The message names 640x480; the mode is 640 x 350. Its "OK" is in view
  // only for a moment: the page is cleared at once.
  display.WriteAt(3, 1, kSettingUpMessage);
  display.SetGraphicsMode();
  display.WriteLine(kSettingUpDoneMessage);
  display.Clear();

  // The two image buffers, zero-filled, larger than the captures put in them.
  machine_.EventCheck();
  logoImage_ = platform::ImageBuffer(1300);
  machine_.EventCheck();
  titleImage_ = platform::ImageBuffer(8300);
  // Logical coordinates are pixels while the bitmaps are drawn.
  display.SetLogicalWindow({0, 0}, {639, 349});
  display.Write(kLoadingMessage);
  display.WriteLine(kPatienceMessage);
  // The loading message stays in view while the title is drawn out of sight.
  BuildImageOutOfSight(screens::DrawTitleBitmap, {199, 27}, titleImage_);

  machine_.EventCheck();
  if (state_.skipIntro == 0) screens::PlayIntro(machine_, imageReader_, logoImage_, titleImage_);
  // The intro leaves a logical window of its own.
  display.SetLogicalWindow({0, 0}, {639, 349});
  display.Clear();
  // The logo's capture is one column wider than the bitmap; its last column
  // is blank.
  BuildImageOutOfSight(screens::DrawLogoBitmap, {118, 10}, logoImage_);

  // The viewer's logical window, -100 the top edge, over the viewport with
  // its light blue border. The border is drawn on page 0, which the first
  // page copy overwrites: the frame box of each pass is what stays in view.
  display.SetLogicalWindow({-160, -100}, {160, 100});
  display.SetViewport(11, 16, 629, 334, 9);

  // The initial view, in this order, objectCount last. -3.8999 is not -3.9.
  machine_.EventCheck();
  view_.focalLength = 400;
  machine_.EventCheck();
  view_.viewAngle[1] = 2.3f;
  machine_.EventCheck();
  view_.viewAngle[2] = 0;
  machine_.EventCheck();
  view_.viewAngle[3] = -3.8999f;
  machine_.EventCheck();
  view_.offsetX = 0;
  machine_.EventCheck();
  view_.distance = 20.5f;
  machine_.EventCheck();
  view_.offsetY = -0.5f;
  machine_.EventCheck();
  state_.objectCount = static_cast<float>(kViewerObjects.size());
  machine_.EventCheck();
  state_.titleText = std::string(kTitleText);
}

}  // namespace app
