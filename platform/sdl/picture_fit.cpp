/*
 * Works out how large the picture appears and makes enlarged copies of it. FitPicture centres a
 * 4:3 rectangle in the output, OpeningScale and ShotScale choose whole-number scales for a desktop
 * or a painted rectangle, and ScalePicture repeats pixels to reach such a scale.
 */
#include "platform/sdl/picture_fit.h"

#include <algorithm>
#include <cstring>

#include "platform/display.h"

namespace platform::sdl {

// An output of 1920 x 1080 gives 1440 x 1080 at x = 240, with bars left and right. An output
// without area gives an empty rectangle.
PictureRect FitPicture(int outputWidth, int outputHeight) {
  if (outputWidth <= 0 || outputHeight <= 0) return {};
  PictureRect rect;
  // Compare the output's shape with 4:3 in whole numbers: no rounding decides
  // which side gets the bars.
  if (static_cast<long long>(outputWidth) * 3 >= static_cast<long long>(outputHeight) * 4) {
    rect.height = outputHeight;
    // Adding 1 before dividing by 3 rounds to the nearest: height 101 gives 405 / 3 = 135 for
    // 134.67. The 2 below does the same for a division by 4.
    rect.width = static_cast<int>((static_cast<long long>(outputHeight) * 4 + 1) / 3);
  } else {
    rect.width = outputWidth;
    rect.height = static_cast<int>((static_cast<long long>(outputWidth) * 3 + 2) / 4);
  }
  // Testing the width is enough, since it is the longer side of a 4:3 picture.
  if (rect.width > kMaxPaintedSide) {
    rect.width = kMaxPaintedSide;
    rect.height = kMaxPaintedSide / 4 * 3;
  }
  // At least one pixel and never more than the output, so the offsets below cannot be negative.
  rect.width = std::clamp(rect.width, 1, outputWidth);
  rect.height = std::clamp(rect.height, 1, outputHeight);
  // An odd remainder puts its extra pixel on the right, and likewise at the bottom.
  rect.x = (outputWidth - rect.width) / 2;
  rect.y = (outputHeight - rect.height) / 2;
  return rect;
}

// The largest whole scale at which both sides fit, but 1 even on a desktop too small for that.
int OpeningScale(int desktopWidth, int desktopHeight) {
  return std::max(1, std::min(desktopWidth / kShownWidth, desktopHeight / kShownHeight));
}

int ShotScale(const PictureRect& shown) {
  return std::max(1, std::min(shown.width / kShownWidth, shown.height / kShownHeight));
}

std::vector<std::uint8_t> ScalePicture(const std::uint8_t* picture, int scale) {
  scale = std::max(1, scale);
  const int width = kShownWidth * scale;
  const int height = kShownHeight * scale;
  std::vector<std::uint8_t> scaled(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // No source row is -1, so the first output row is always built and never copied from before the
  // buffer.
  int previousSource = -1;
  for (int y = 0; y < height; ++y) {
    // The source row whose span holds the centre of this output row.
    const int source = static_cast<int>((2LL * y + 1) * Display::kHeight / (2LL * height));
    std::uint8_t* row = scaled.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    if (source == previousSource) {
      // Neighbouring output rows with the same source are identical. With a height of 700, rows 0
      // and 1 both come from source row 0, and row 2 from row 1.
      std::memcpy(row, row - width, static_cast<std::size_t>(width));
      continue;
    }
    const std::uint8_t* from = picture + static_cast<std::size_t>(source) * Display::kWidth;
    // Across, each pixel is repeated `scale` times: at scale 3, pixel 2 fills bytes 6 to 8.
    for (int x = 0; x < Display::kWidth; ++x) std::memset(row + x * scale, from[x], static_cast<std::size_t>(scale));
    previousSource = source;
  }
  return scaled;
}

}  // namespace platform::sdl
