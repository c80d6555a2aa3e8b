#pragma once
// Where the page puts the 4:3 picture, on whole device pixels.

#include "host/picture_geometry.h"

namespace platform::web {

// Where the page puts the 4:3 picture: 640 x 480 device pixels times the
// largest whole number that fits, so that every column of the picture is as
// wide as the next and nothing is smoothed; a smaller page gets the largest
// 4:3 rectangle it holds.
struct PagePlacement {
  int scale = 0;        // whole multiple of 640 x 480; 0 when the page is smaller than that
  PictureRect picture;  // on the page, in device pixels

  bool operator==(const PagePlacement&) const = default;
};

// `deviceWidth` x `deviceHeight`: the page's size in device pixels (its CSS
// size times the device pixel ratio, rounded).
PagePlacement PlacePicture(int deviceWidth, int deviceHeight);

}  // namespace platform::web
