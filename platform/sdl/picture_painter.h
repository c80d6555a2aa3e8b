#pragma once
// The picture's colour indices painted as 32-bit pixels at any size, by
// nearest neighbour: each painted pixel takes the picture pixel under its
// centre, so every pixel stays sharp and none is lost or doubled unevenly by
// more than one row or column.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/screen_picture.h"

namespace platform::sdl {

class PicturePainter {
 public:
  using Colours = std::array<std::uint32_t, 16>;  // the 16 indices as pixel values

  void Paint(const ScreenPicture& picture, const Colours& colours, void* pixels, int pitchBytes, int width, int height);

 private:
  // How many painted columns each picture column covers, for the width
  // last painted.
  std::vector<std::uint16_t> columnRuns_;
  int runsWidth_ = 0;
};

}  // namespace platform::sdl
