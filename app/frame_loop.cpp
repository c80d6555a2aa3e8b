// One pass of the viewer: draw on the hidden page 1, show it with one page
// copy, then take the key and the mouse for the next picture.

#include "app/object_cycle.h"
#include "app/program.h"
#include "app/view_controls.h"
#include "platform/numeric.h"
#include "scene/carpet.h"
#include "scene/point_objects.h"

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
  auto step = [this] { machine_.EventCheck(); };

  // 1. Six sines and cosines, once per picture.
  for (std::size_t angle = 1; angle <= 3; ++angle) {
    step();
    view_.viewSin[angle] = platform::Sine(view_.viewAngle[angle]);
    step();
    view_.viewCos[angle] = platform::Cosine(view_.viewAngle[angle]);
  }
  // 2.
  step();
  view_.piValue = kPiValue;
  // 3. Only the first pass changes anything (and resets the colour to 15).
  step();
  display.SelectPages(1, 0);
  // 4.
  step();
  view_.pointColour = 15;
  // 5. The whole name is compared, trailing blanks included.
  step();
  if (state_.objectName == "sphere") {
    scene::DrawSphere(machine_, view_);
  } else if (state_.objectName == "carpet") {
    scene::DrawCarpet(machine_, view_);
  } else if (state_.objectName == "flat  ") {
    scene::DrawFlat(machine_, view_);
  }
  // 6. The logo falls on pixels (13, 323) to (131, 333), inside the frame box.
  step();
  display.Place({-159, 93}, logoImage_, platform::PlaceAction::Xor);
  // 7. Never waits; a trapped F1 never arrives here.
  step();
  state_.keyText = machine_.PollKey();
  // 8. The picture comes into view as a whole.
  step();
  display.CopyPage(1, 0);
  // 9. to 12. Each test sees the result of the one before.
  step();
  if (state_.keyText == "+") state_.objectIndex = static_cast<float>(state_.objectIndex + 1.0);
  step();
  if (state_.keyText == "-" || state_.keyText == "=") state_.objectIndex = static_cast<float>(state_.objectIndex - 1.0);
  step();
  if (state_.objectIndex == static_cast<float>(state_.objectCount + 1.0)) state_.objectIndex = 1;
  step();
  if (state_.objectIndex == 0) state_.objectIndex = state_.objectCount;
  // 13.
  step();
  state_.objectName = ObjectNameFor(state_.objectIndex);
  // 14. Row 1 lies above the viewport and keeps its text.
  step();
  display.Clear();
  // 15. The status line; fixed widths cover the line before.
  step();
  display.SetCursor(1, 1);
  step();
  display.WriteLine(state_.modeText + "  - " + state_.objectName);
  // 16.
  step();
  display.SetCursor(1, 80 - static_cast<int>(state_.titleText.size()));
  step();
  display.WriteLine(state_.titleText);
  // 17. The edge pixels of the viewport.
  step();
  display.Box({-160, -100}, {160, 100}, 9);
  // 18. and 19.
  step();
  platform::ReadMouseMotion(machine_.Mouse(), mouse_);
  step();
  platform::ReadMouseButtons(machine_.Mouse(), mouse_);
  // 20.
  step();
  state_.modeText = ApplyMouseControls(machine_, view_, mouse_);
}

}  // namespace app
