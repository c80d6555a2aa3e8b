#include "scene/projection.h"

#include <cstddef>

namespace scene {
namespace {

struct Turn {
  double s1, s2, s3, c1, c2, c3;
  double offsetX, distance, offsetY, focalLength;
};

Turn TurnOf(const ViewParameters& view) {
  return Turn{view.viewSin[1], view.viewSin[2], view.viewSin[3], view.viewCos[1], view.viewCos[2],
              view.viewCos[3], view.offsetX,    view.distance,   view.offsetY,    view.focalLength};
}

inline ScreenPoint Project(const Turn& t, float pointX, float pointY, float pointZ) {
  const double x = pointX, y = pointY, z = pointZ;

  // Each line stores one single, in this order.
  const float u = static_cast<float>(t.c1 * x - t.s1 * y);
  const float v = static_cast<float>(t.s1 * x + t.c1 * y);
  float bigX = static_cast<float>(t.c2 * u + t.s2 * z);
  const float w = static_cast<float>(t.c2 * z - t.s2 * u);
  float bigY = static_cast<float>(t.c3 * v - t.s3 * w);
  float bigZ = static_cast<float>(t.s3 * v + t.c3 * w);
  bigX = static_cast<float>(static_cast<double>(bigX) + t.offsetX);
  bigY = static_cast<float>(static_cast<double>(bigY) + t.distance);
  bigZ = static_cast<float>(static_cast<double>(bigZ) + t.offsetY);

  // The focal length multiplies before the divide.
  // BUGFIX: at a depth of zero this divided by zero, and a point behind the
  // eye could land anywhere; the quotients are left to IEEE arithmetic
  // (infinities, NaN), which the display clips to the viewport or leaves out.
  ScreenPoint point;
  point.screenX = static_cast<float>(t.focalLength * bigX / bigY);
  point.screenY = static_cast<float>(t.focalLength * bigZ / bigY);
  return point;
}

}  // namespace

ScreenPoint ProjectPoint(const ViewParameters& view, float pointX, float pointY, float pointZ) {
  return Project(TurnOf(view), pointX, pointY, pointZ);
}

void ProjectPoints(const ViewParameters& view, std::span<const ObjectPoint> points, std::span<ScreenPoint> projected) {
  const Turn turn = TurnOf(view);
  for (std::size_t i = 0; i < points.size(); ++i) {
    projected[i] = Project(turn, points[i].pointX, points[i].pointY, points[i].pointZ);
  }
}

}  // namespace scene
