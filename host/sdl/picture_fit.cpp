/*
 * Places the picture in an output and picks the whole scales for opening and for screenshots.
 * ShownPicture leaves every choice but integer to FitPicture, and integer too when the output is
 * empty or holds no whole step.
 */
#include "host/sdl/picture_fit.h"

#include <algorithm>

#include "host/picture_scaling.h"
#include "machine/display.h"

namespace platform::sdl {

PictureRect FitPicture(int outputWidth, int outputHeight) {
  const PictureRect largest = LargestPictureIn(outputWidth, outputHeight);
  // Testing the width is enough, as a 4:3 picture's height is the smaller side.
  if (largest.width <= kMaxPaintedSide) return largest;
  return CentredPicture(outputWidth, outputHeight, kMaxPaintedSide, kMaxPaintedSide / 4 * 3);
}

PictureRect ShownPicture(int outputWidth, int outputHeight, ScalingChoice choice) {
  if (choice != ScalingChoice::integer || outputWidth <= 0 || outputHeight <= 0) {
    return FitPicture(outputWidth, outputHeight);
  }
  // With the width capped, 8192 holds twelve steps of 640, so the picture grows to 7680 x 5760 at
  // most.
  const int scale = WholeScalesIn(std::min(outputWidth, kMaxPaintedSide), outputHeight);
  // An output smaller than one step shows what fits of it.
  if (scale == 0) return FitPicture(outputWidth, outputHeight);
  return CentredPicture(outputWidth, outputHeight, kShownWidth * scale, kShownHeight * scale);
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
  // The row step equals the width, so the rows follow one another without gaps.
  scaler.Scale(picture, scaled.data(), scaler.Width());
  return scaled;
}

}  // namespace platform::sdl
