#include "host/web/page_fit.h"

#include "host/picture_geometry.h"

namespace platform::web {

PagePlacement PlacePicture(int deviceWidth, int deviceHeight) {
  PagePlacement placement;
  if (deviceWidth <= 0 || deviceHeight <= 0) return placement;
  placement.scale = WholeScalesIn(deviceWidth, deviceHeight);
  const PictureRect rect =
      placement.scale > 0
          ? CentredPicture(deviceWidth, deviceHeight, kShownWidth * placement.scale, kShownHeight * placement.scale)
          : LargestPictureIn(deviceWidth, deviceHeight);
  placement.left = rect.x;
  placement.top = rect.y;
  placement.width = rect.width;
  placement.height = rect.height;
  return placement;
}

}  // namespace platform::web
