#pragma once
// Where the 640 x 350 picture goes on a modern screen. The EGA monitor showed
// it at 4:3, each pixel about 1.37 times as tall as it is wide; the window
// keeps that shape and puts black bars beside or above it.

#include <cstdint>
#include <vector>

namespace platform::sdl {

inline constexpr int kShownWidth = 640;  // the picture at 4:3, one step of scale
inline constexpr int kShownHeight = 480;
// The most that is painted on a side: a larger window shows the picture at
// 8192 x 6144, centred, with black around it, for the buffers behind a
// larger picture may not be had at all.
inline constexpr int kMaxPaintedSide = 8192;

struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The largest 4:3 rectangle centred in an output of the given pixel size,
// at most kMaxPaintedSide wide.
PictureRect FitPicture(int outputWidth, int outputHeight);

// The window's opening scale: the largest whole multiple of 640 x 480 that
// fits the desktop, and 1 on a desktop smaller than that.
int OpeningScale(int desktopWidth, int desktopHeight);

// The scale of a screenshot of the picture as shown: the largest whole
// multiple of 640 x 480 that the shown rectangle holds, at least 1.
int ShotScale(const PictureRect& shown);

// The 640 x 350 colour indices scaled by nearest neighbour to 640 * scale by
// 480 * scale, row by row from the top.
std::vector<std::uint8_t> ScalePicture(const std::uint8_t* picture, int scale);

}  // namespace platform::sdl
