#pragma once
// Where the window puts the 4:3 picture, with black bars beside or above
// it, and at what scale it opens and takes screenshots.

#include <cstdint>
#include <vector>

#include "host/picture_geometry.h"
#include "host/sdl/scaling_choice.h"

namespace platform::sdl {

// The most that is painted on a side: a larger window shows the picture at
// 8192 x 6144, centred, with black around it, for the buffers behind a
// larger picture may not be had at all.
inline constexpr int kMaxPaintedSide = 8192;

// The largest 4:3 rectangle centred in an output of the given pixel size,
// at most kMaxPaintedSide wide.
PictureRect FitPicture(int outputWidth, int outputHeight);

// Where the picture is shown in an output of the given pixel size by
// `choice`: the largest 4:3 rectangle (FitPicture) for sharp and nearest,
// the largest whole multiple of 640 x 480 for integer (on an output smaller
// than that, as sharp), each centred with black around it.
PictureRect ShownPicture(int outputWidth, int outputHeight, ScalingChoice choice);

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
