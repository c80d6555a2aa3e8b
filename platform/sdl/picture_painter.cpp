#include "platform/sdl/picture_painter.h"

#include <cstring>

#include "platform/picture_scaling.h"

namespace platform::sdl {

void PicturePainter::Paint(const ScreenPicture& picture, const Colours& colours, void* pixels, int pitchBytes,
                           int width, int height) {
  if (width <= 0 || height <= 0) return;
  if (runsWidth_ != width) {
    columnRuns_.assign(Display::kWidth, 0);
    for (int x = 0; x < width; ++x) {
      ++columnRuns_[static_cast<std::size_t>(SourceColumn(x, width))];
    }
    runsWidth_ = width;
  }
  auto* const base = static_cast<std::uint8_t*>(pixels);
  const bool oneToOne = width == Display::kWidth;
  int previousSource = -1;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* const rowBytes = base + static_cast<std::ptrdiff_t>(y) * pitchBytes;
    const int source = SourceRow(y, height);
    if (source == previousSource) {
      // A picture row shown twice: the row above once more.
      std::memcpy(rowBytes, rowBytes - pitchBytes, static_cast<std::size_t>(width) * sizeof(std::uint32_t));
      continue;
    }
    auto* const row = reinterpret_cast<std::uint32_t*>(rowBytes);
    const std::uint8_t* from = picture.data() + static_cast<std::size_t>(source) * Display::kWidth;
    if (oneToOne) {
      for (int x = 0; x < width; ++x) row[x] = colours[from[x] & 15];
    } else {
      std::uint32_t* out = row;
      for (int x = 0; x < Display::kWidth; ++x) {
        const std::uint32_t colour = colours[from[x] & 15];
        for (int run = columnRuns_[static_cast<std::size_t>(x)]; run > 0; --run) *out++ = colour;
      }
    }
    previousSource = source;
  }
}

}  // namespace platform::sdl
