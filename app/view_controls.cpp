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

std::string ApplyMouseControls(scene::ViewParameters& view, const platform::MouseState& mouse) {
  const double dx = mouse.mouseDX, dy = mouse.mouseDY;
  switch (mouse.buttonCode) {
    case 1:  // left
      view.viewAngle[1] = Stored(view.viewAngle[1] - dx / 1000.0);
      view.viewAngle[3] = Stored(view.viewAngle[3] - dy / 1000.0);
      return " Rotating X,Z";
    case 4:  // middle
      view.distance = Stored(view.distance - ZoomMotion(mouse.mouseDY) / 500.0);
      return " Zooming     ";
    case 2:  // right: angle 1 turns the other way round
      view.viewAngle[1] = Stored(dx / 1000.0 + view.viewAngle[1]);
      view.viewAngle[2] = Stored(dy / 1000.0 + view.viewAngle[2]);
      return " Rotating Y,Z";
    case 0:  // none
      view.offsetY = Stored(dy / 500.0 + view.offsetY);
      view.offsetX = Stored(dx / 500.0 + view.offsetX);
      return " Panning     ";
    case 3:  // left and right together zoom like the middle button
      view.distance = Stored(view.distance - ZoomMotion(mouse.mouseDY) / 500.0);
      return " Zooming     ";
    default:
      return " Unknown     ";
  }
}

}  // namespace app
