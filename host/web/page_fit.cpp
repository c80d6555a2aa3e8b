#include "host/web/page_fit.h"

#include <algorithm>

namespace platform::web {
namespace {

constexpr int kShownWidth = 640;  // the picture at 4:3, one step of scale
constexpr int kShownHeight = 480;

}  // namespace

PagePlacement PlacePicture(int deviceWidth, int deviceHeight) {
  PagePlacement placement;
  if (deviceWidth <= 0 || deviceHeight <= 0) return placement;
  placement.scale = std::min(deviceWidth / kShownWidth, deviceHeight / kShownHeight);
  if (placement.scale > 0) {
    placement.width = kShownWidth * placement.scale;
    placement.height = kShownHeight * placement.scale;
  } else if (static_cast<long long>(deviceWidth) * 3 >= static_cast<long long>(deviceHeight) * 4) {
    // Compared in whole numbers, so that no rounding decides where the bars go.
    placement.height = deviceHeight;
    placement.width = std::min(deviceWidth, (deviceHeight * 4 + 1) / 3);
  } else {
    placement.width = deviceWidth;
    placement.height = std::min(deviceHeight, (deviceWidth * 3 + 2) / 4);
  }
  placement.width = std::max(placement.width, 1);
  placement.height = std::max(placement.height, 1);
  placement.left = (deviceWidth - placement.width) / 2;
  placement.top = (deviceHeight - placement.height) / 2;
  return placement;
}

}  // namespace platform::web
