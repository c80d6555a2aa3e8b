#pragma once
// The 640 x 350 picture at any size by nearest neighbour, as the window and
// the videos show it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/screen_picture.h"

namespace platform {

// The 640 x 350 picture at any size by nearest neighbour, as the window
// shows it: each output pixel takes the picture pixel under its centre, so
// every pixel stays sharp and no row or column is doubled unevenly by more
// than one.
//
// The picture row (of 350) under the centre of output row y of height rows,
// and likewise for columns.
inline int SourceRow(int y, int height) { return static_cast<int>((2LL * y + 1) * Display::kHeight / (2LL * height)); }
inline int SourceColumn(int x, int width) { return static_cast<int>((2LL * x + 1) * Display::kWidth / (2LL * width)); }

// Scales colour indices to width x height; keeps its column map between
// pictures of the same size.
class PictureScaler {
 public:
  PictureScaler(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Writes height rows of width indices, pitchBytes apart.
  void Scale(const ScreenPicture& picture, std::uint8_t* out, std::ptrdiff_t pitchBytes) const {
    Scale(picture.data(), out, pitchBytes);
  }
  // The same from 640 x 350 indices, row by row from the top.
  void Scale(const std::uint8_t* picture, std::uint8_t* out, std::ptrdiff_t pitchBytes) const;

 private:
  int width_;
  int height_;
  std::vector<std::uint16_t> sourceColumns_;
};

}  // namespace platform
