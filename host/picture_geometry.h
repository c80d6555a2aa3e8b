#pragma once
// The 640 x 350 picture at the shape the EGA monitor gave it, 4:3, each pixel
// about 1.37 times as tall as it is wide: the window, the page and the videos
// all place and size it here.

namespace platform {

inline constexpr int kShownWidth = 640;  // the picture at 4:3, one step of scale
inline constexpr int kShownHeight = 480;

struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const PictureRect&) const = default;
};

// The largest 4:3 rectangle centred in an output of the given pixel size; an
// empty one for an output without pixels.
PictureRect LargestPictureIn(int outputWidth, int outputHeight);

// A width x height picture centred in the output.
PictureRect CentredPicture(int outputWidth, int outputHeight, int width, int height);

// How many whole steps of 640 x 480 fit width x height: 0 when not one does.
int WholeScalesIn(int width, int height);

// The whole number of steps of 640 x 480 nearest to width x height, by the
// side that fits fewer.
int NearestWholeScale(int width, int height);

}  // namespace platform
