/*
 * Places the picture by whole scales first and falls back to the largest fitting rectangle when
 * the scale is 0; an empty page gets the default placement, with scale 0.
 */
#include "host/web/page_fit.h"

namespace platform::web {

PagePlacement PlacePicture(int deviceWidth, int deviceHeight) {
  PagePlacement placement;
  if (deviceWidth <= 0 || deviceHeight <= 0) return placement;
  placement.scale = WholeScalesIn(deviceWidth, deviceHeight);
  placement.picture = placement.scale > 0 ? CentredPicture(deviceWidth, deviceHeight, kShownWidth * placement.scale,
                                                           kShownHeight * placement.scale)
                                          : LargestPictureIn(deviceWidth, deviceHeight);
  return placement;
}

}  // namespace platform::web
