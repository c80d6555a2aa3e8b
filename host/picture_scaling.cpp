/*
 * Resizes indexed pictures by copying source pixels: the constructor works out the column map
 * once, and Scale reuses it for each distinct source row.
 */
#include "host/picture_scaling.h"

#include <cstring>

namespace platform {

PictureScaler::PictureScaler(int width, int height) : width_(width), height_(height) {
  sourceColumns_.resize(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x)
    sourceColumns_[static_cast<std::size_t>(x)] = static_cast<std::uint16_t>(SourceColumn(x, width));
}

void PictureScaler::Scale(const std::uint8_t* picture, std::uint8_t* out, std::ptrdiff_t pitchBytes) const {
  int previousSource = -1;
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* const row = out + static_cast<std::ptrdiff_t>(y) * pitchBytes;
    const int source = SourceRow(y, height_);
    // Source rows never decrease with y, so repeats are adjacent: at height 700, rows 0 and 1 both
    // take source 0. The initial -1 matches no source, so row 0 never copies from before the
    // buffer.
    if (source == previousSource) {
      // A picture row shown twice: the row above once more.
      std::memcpy(row, row - pitchBytes, static_cast<std::size_t>(width_));
      continue;
    }
    const std::uint8_t* const from = picture + static_cast<std::size_t>(source) * Display::kWidth;
    for (int x = 0; x < width_; ++x) row[x] = from[sourceColumns_[static_cast<std::size_t>(x)]];
    previousSource = source;
  }
}

}  // namespace platform
