#pragma once
#include "scene/view_parameters.h"

namespace scene {

struct ScreenPoint {
  float screenX = 0;
  float screenY = 0;
};

// Turns an object point by the three view angles, moves it by the three
// translations and divides by the depth. There is no test of the depth: at
// zero it gives infinities or NaN, which the display does not draw.
// Inline: the carpet makes three a cell, and with the body in sight the
// compiler interleaves them with the cell's other work.
inline ScreenPoint ProjectPoint(const ViewParameters& view, float pointX, float pointY, float pointZ) {
  const double s1 = view.viewSin[1], s2 = view.viewSin[2], s3 = view.viewSin[3];
  const double c1 = view.viewCos[1], c2 = view.viewCos[2], c3 = view.viewCos[3];
  const double x = pointX, y = pointY, z = pointZ;

  // Each line stores one single, in this order.
  const float u = static_cast<float>(c1 * x - s1 * y);
  const float v = static_cast<float>(s1 * x + c1 * y);
  float bigX = static_cast<float>(c2 * u + s2 * z);
  const float w = static_cast<float>(c2 * z - s2 * u);
  float bigY = static_cast<float>(c3 * v - s3 * w);
  float bigZ = static_cast<float>(s3 * v + c3 * w);
  bigX = static_cast<float>(static_cast<double>(bigX) + view.offsetX);
  bigY = static_cast<float>(static_cast<double>(bigY) + view.distance);
  bigZ = static_cast<float>(static_cast<double>(bigZ) + view.offsetY);

  // The focal length multiplies before the divide.
  // BUGFIX: at a depth of zero this divided by zero, and a point behind the
  // eye could land anywhere; the quotients are left to IEEE arithmetic
  // (infinities, NaN), which the display clips to the viewport or leaves out.
  ScreenPoint point;
  point.screenX = static_cast<float>(static_cast<double>(view.focalLength) * bigX / bigY);
  point.screenY = static_cast<float>(static_cast<double>(view.focalLength) * bigZ / bigY);
  return point;
}

}  // namespace scene
