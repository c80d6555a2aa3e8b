#pragma once
// The video's pictures in the encoder's own pixels, straight from the colour
// indices by a table of the 16 colours: what swscale's general converter
// made of them, picture by picture, at a small part of its cost.

#include <array>
#include <cstdint>
#include <string>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "machine/palette.h"

namespace platform::video {

// The colours as swscale reads a picture of indices: 0xAARRGGBB, the 16
// default colours opaque, the other 240 indices opaque black.
std::array<std::uint32_t, 256> IndexedPalette();

// swscale's conversion of width x height indices into `pixels`, with the
// settings the videos were always converted with: nullptr when swscale
// cannot. The table below is taken from it, and it is what the table must
// match.
SwsContext* MakePaletteScaler(int width, int height, AVPixelFormat pixels);

class PalettePlanes {
 public:
  // Takes each colour's values from swscale once. False with a message when
  // swscale cannot convert into `pixels`.
  bool Prepare(AVPixelFormat pixels, std::string& error);

  // width x height indices 0 to 15 (width and height even), row by row,
  // into the planes of `frame`, of the format prepared.
  void Convert(const std::uint8_t* indices, int width, int height, AVFrame& frame) const;

 private:
  void ConvertYuv420(const std::uint8_t* indices, int width, int height, AVFrame& frame) const;
  void ConvertBgr0(const std::uint8_t* indices, int width, int height, AVFrame& frame) const;

  AVPixelFormat pixels_ = AV_PIX_FMT_NONE;
  std::array<std::uint8_t, kDefaultPalette.size()> luma_{};
  // The chroma of two neighbouring pixels summed: U in the low half, V in
  // the high half, indexed by left * 16 + right.
  std::array<std::uint32_t, kDefaultPalette.size() * kDefaultPalette.size()> chromaPairs_{};
  std::array<std::array<std::uint8_t, 4>, kDefaultPalette.size()> bgr0_{};
};

}  // namespace platform::video
