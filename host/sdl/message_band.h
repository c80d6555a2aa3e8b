#pragma once
// A message laid out as one line of the machine's 8 x 14 glyphs on a dark
// band at the foot of the shown picture, and painted as 32-bit pixels.

#include <cstdint>
#include <string>

#include "host/picture_geometry.h"

namespace platform::sdl {

struct MessageBand {
  PictureRect rect;  // in the window's pixels; empty: no band
  int scale = 0;     // each pixel of a glyph a scale x scale square
  std::string text;  // the line as it fits, in printable ASCII

  bool operator==(const MessageBand&) const = default;
};

// The band for `message` over the picture shown at `picture`: glyphs one
// step of scale for every 640 x 480 the picture holds (fewer where the line
// would not fit), centred in the rows under the viewer's frame box; a line
// too long even at one step loses its middle. No band for an empty message
// or an empty picture.
MessageBand LayOutMessage(const std::string& message, const PictureRect& picture);

// Paints the band into 32-bit pixels whose first one is the band's top left.
void PaintMessageBand(const MessageBand& band, std::uint32_t background, std::uint32_t ink, void* pixels,
                      int pitchBytes);

// Whether two rectangles share a pixel, and the least rectangle holding both
// (an empty one holds nothing).
bool Overlap(const PictureRect& a, const PictureRect& b);
PictureRect Union(const PictureRect& a, const PictureRect& b);

}  // namespace platform::sdl
