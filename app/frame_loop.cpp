// One pass of the viewer: draw on the hidden page 1, show it with one page
// copy, then take the key and the mouse for the next picture.

#include "app/program.h"
#include "app/view_controls.h"
#include "app/viewer_objects.h"
#include "machine/numeric.h"

namespace app {
namespace {

// 3.1415926 as a single, 0x40490FDA: one unit below the single nearest to pi,
// which is what makes the sweeps visit both -pi and (nearly) pi.
constexpr float kPiValue = 3.1415926f;

}  // namespace

void Program::FrameLoop() {
  for (;;) RunFramePass();
}

void Program::RunFramePass() {
  platform::Display& display = machine_.display;

  // The sines and cosines of the three view angles, once per picture and
  // never per point.
  for (std::size_t angle = 1; angle <= 3; ++angle) {
    machine_.EventCheck();
    view_.viewSin[angle] = platform::Sine(view_.viewAngle[angle]);
    machine_.EventCheck();
    view_.viewCos[angle] = platform::Cosine(view_.viewAngle[angle]);
  }
  machine_.EventCheck();
  view_.piValue = kPiValue;
  // Draw on the hidden page 1 and show page 0. Only the first pass changes
  // anything here, and so resets the colour to 15.
  display.SelectPages(1, 0);
  machine_.EventCheck();
  view_.pointColour = 15;

  // The object named in the last pass, on the viewport the last pass
  // cleared. The whole name is compared, trailing blanks included; the empty
  // name of the first pass draws nothing.
  machine_.EventCheck();
  if (const ViewerObject* const object = ObjectNamed(state_.objectName)) object->draw(machine_, view_);
  // The logo by exclusive-or on pixels (13, 323) to (131, 333), bottom left
  // inside the frame box.
  display.Place({-159, 93}, logoImage_, platform::PlaceAction::Xor);

  // One waiting key, never a wait; a trapped F1 never arrives here. Then the
  // picture comes into view as a whole, with the status line and frame box
  // the last pass wrote.
  state_.keyText = machine_.PollKey();
  display.CopyPage(1, 0);

  // The key steps the object for the next pass. Each test sees the result
  // of the one before; "=" steps backwards, like "-".
  machine_.EventCheck();
  if (state_.keyText == "+") state_.objectIndex = static_cast<float>(state_.objectIndex + 1.0);
  machine_.EventCheck();
  if (state_.keyText == "-" || state_.keyText == "=") state_.objectIndex = static_cast<float>(state_.objectIndex - 1.0);
  machine_.EventCheck();
  if (state_.objectIndex == static_cast<float>(state_.objectCount + 1.0)) state_.objectIndex = 1;
  machine_.EventCheck();
  if (state_.objectIndex == 0) state_.objectIndex = state_.objectCount;
  machine_.EventCheck();
  state_.objectName = ObjectNameFor(state_.objectIndex);

  // The next picture's frame: the viewport cleared (row 1 lies above it and
  // keeps its text), the status line, whose fixed widths cover the line
  // before, the title at column 61, and the box on the viewport's edge
  // pixels.
  display.Clear();
  display.SetCursor(1, 1);
  display.WriteLine(state_.modeText + "  - " + state_.objectName);
  display.SetCursor(1, 80 - static_cast<int>(state_.titleText.size()));
  display.WriteLine(state_.titleText);
  display.Box({-160, -100}, {160, 100}, 9);

  // The mouse read shapes the next picture; its mode shows one picture
  // later, in the status line the next pass writes.
  machine_.ReadMouseMotion(mouse_);
  machine_.ReadMouseButtons(mouse_);
  machine_.EventCheck();
  state_.modeText = ApplyMouseControls(machine_, view_, mouse_);
}

}  // namespace app
