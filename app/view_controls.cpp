#include "app/view_controls.h"

#include <cstdint>

namespace app {
namespace {

float Stored(double value) { return static_cast<float>(value); }

// BUGFIX: the zoom formed 3 * mouseDY as a 16-bit product, which overflows
// for a read beyond 10,922 mickeys; the product is formed exactly instead,
// the same wherever the 16-bit one fitted.
double ZoomMotion(std::int16_t mouseDY) { return static_cast<double>(3 * static_cast<std::int32_t>(mouseDY)); }

}  // namespace

std::string ApplyMouseControls(platform::Machine& machine, scene::ViewParameters& view,
                               const platform::MouseState& mouse) {
  const double dx = mouse.mouseDX, dy = mouse.mouseDY;
  switch (mouse.buttonCode) {
    case 1:  // left
      machine.EventCheck();
      view.viewAngle[1] = Stored(view.viewAngle[1] - dx / 1000.0);
      machine.EventCheck();
      view.viewAngle[3] = Stored(view.viewAngle[3] - dy / 1000.0);
      machine.EventCheck();
      return " Rotating X,Z";
    case 4:  // middle
      machine.EventCheck();
      view.distance = Stored(view.distance - ZoomMotion(mouse.mouseDY) / 500.0);
      machine.EventCheck();
      return " Zooming     ";
    case 2:  // right: angle 1 turns the other way round
      machine.EventCheck();
      view.viewAngle[1] = Stored(dx / 1000.0 + view.viewAngle[1]);
      machine.EventCheck();
      view.viewAngle[2] = Stored(dy / 1000.0 + view.viewAngle[2]);
      machine.EventCheck();
      return " Rotating Y,Z";
    case 0:  // none
      machine.EventCheck();
      view.offsetY = Stored(dy / 500.0 + view.offsetY);
      machine.EventCheck();
      view.offsetX = Stored(dx / 500.0 + view.offsetX);
      machine.EventCheck();
      return " Panning     ";
    case 3:  // left and right together zoom like the middle button
      machine.EventCheck();
      view.distance = Stored(view.distance - ZoomMotion(mouse.mouseDY) / 500.0);
      machine.EventCheck();
      return " Zooming     ";
    default:
      machine.EventCheck();
      return " Unknown     ";
  }
}

}  // namespace app
