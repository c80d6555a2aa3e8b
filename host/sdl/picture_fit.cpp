#include "host/sdl/picture_fit.h"

#include <algorithm>

#include "host/picture_scaling.h"
#include "machine/display.h"

namespace platform::sdl {

PictureRect FitPicture(int outputWidth, int outputHeight) {
  const PictureRect largest = LargestPictureIn(outputWidth, outputHeight);
  if (largest.width <= kMaxPaintedSide) return largest;
  return CentredPicture(outputWidth, outputHeight, kMaxPaintedSide, kMaxPaintedSide / 4 * 3);
}

int OpeningScale(int desktopWidth, int desktopHeight) {
  return std::max(1, WholeScalesIn(desktopWidth, desktopHeight));
}

int ShotScale(const PictureRect& shown) { return std::max(1, WholeScalesIn(shown.width, shown.height)); }

std::vector<std::uint8_t> ScalePicture(const std::uint8_t* picture, int scale) {
  scale = std::max(1, scale);
  const PictureScaler scaler(kShownWidth * scale, kShownHeight * scale);
  std::vector<std::uint8_t> scaled(static_cast<std::size_t>(scaler.Width()) *
                                   static_cast<std::size_t>(scaler.Height()));
  scaler.Scale(picture, scaled.data(), scaler.Width());
  return scaled;
}

}  // namespace platform::sdl
