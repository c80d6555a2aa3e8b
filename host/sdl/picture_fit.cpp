#include "host/sdl/picture_fit.h"

#include <algorithm>

#include "host/picture_scaling.h"
#include "machine/display.h"

namespace platform::sdl {

PictureRect FitPicture(int outputWidth, int outputHeight) {
  if (outputWidth <= 0 || outputHeight <= 0) return {};
  PictureRect rect;
  // Compare the output's shape with 4:3 in whole numbers: no rounding decides
  // which side gets the bars.
  if (static_cast<long long>(outputWidth) * 3 >= static_cast<long long>(outputHeight) * 4) {
    rect.height = outputHeight;
    rect.width = static_cast<int>((static_cast<long long>(outputHeight) * 4 + 1) / 3);
  } else {
    rect.width = outputWidth;
    rect.height = static_cast<int>((static_cast<long long>(outputWidth) * 3 + 2) / 4);
  }
  if (rect.width > kMaxPaintedSide) {
    rect.width = kMaxPaintedSide;
    rect.height = kMaxPaintedSide / 4 * 3;
  }
  rect.width = std::clamp(rect.width, 1, outputWidth);
  rect.height = std::clamp(rect.height, 1, outputHeight);
  rect.x = (outputWidth - rect.width) / 2;
  rect.y = (outputHeight - rect.height) / 2;
  return rect;
}

int OpeningScale(int desktopWidth, int desktopHeight) {
  return std::max(1, std::min(desktopWidth / kShownWidth, desktopHeight / kShownHeight));
}

int ShotScale(const PictureRect& shown) {
  return std::max(1, std::min(shown.width / kShownWidth, shown.height / kShownHeight));
}

std::vector<std::uint8_t> ScalePicture(const std::uint8_t* picture, int scale) {
  scale = std::max(1, scale);
  const PictureScaler scaler(kShownWidth * scale, kShownHeight * scale);
  std::vector<std::uint8_t> scaled(static_cast<std::size_t>(scaler.Width()) *
                                   static_cast<std::size_t>(scaler.Height()));
  scaler.Scale(picture, scaled.data(), scaler.Width());
  return scaled;
}

}  // namespace platform::sdl
