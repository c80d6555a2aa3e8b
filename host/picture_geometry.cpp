/*
 * Fits a 4:3 picture into an output of given size and counts its 640 x 480 steps, by stateless
 * arithmetic.
 */
#include "host/picture_geometry.h"

#include <algorithm>
#include <cmath>

namespace platform {

PictureRect LargestPictureIn(int outputWidth, int outputHeight) {
  if (outputWidth <= 0 || outputHeight <= 0) return {};
  // Compare the output's shape with 4:3 in whole numbers: no rounding decides
  // which side gets the bars.
  int width = outputWidth;
  int height = outputHeight;
  // The wider shape keeps the full height; the added 1 rounds to the nearest pixel: 1920 x 1080
  // gives 5760 >= 4320, so width is 4321 / 3 = 1440.
  if (static_cast<long long>(outputWidth) * 3 >= static_cast<long long>(outputHeight) * 4) {
    width = static_cast<int>((static_cast<long long>(outputHeight) * 4 + 1) / 3);
  } else {
    height = static_cast<int>((static_cast<long long>(outputWidth) * 3 + 2) / 4);
  }
  return CentredPicture(outputWidth, outputHeight, std::clamp(width, 1, outputWidth),
                        std::clamp(height, 1, outputHeight));
}

PictureRect CentredPicture(int outputWidth, int outputHeight, int width, int height) {
  // An odd remainder puts its extra pixel at the right or bottom.
  return PictureRect{(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

int WholeScalesIn(int width, int height) { return std::min(width / kShownWidth, height / kShownHeight); }

// May exceed what fits: 1600 x 1200 is 2.5 steps both ways and gives 3, where WholeScalesIn gives
// 2.
int NearestWholeScale(int width, int height) {
  const double byWidth = width / static_cast<double>(kShownWidth);
  const double byHeight = height / static_cast<double>(kShownHeight);
  return static_cast<int>(std::lround(std::min(byWidth, byHeight)));
}

}  // namespace platform
