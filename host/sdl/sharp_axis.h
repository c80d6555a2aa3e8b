#pragma once
// One side of the picture for sharp scaling: the page's pixels pre-scaled by
// nearest neighbour to a whole number each, then filtered linearly to the
// shown length, so that every pixel of the page is as wide as every other
// within one screen pixel and only the pixels at its edges blend.

#include <cstdint>
#include <vector>

namespace platform::sdl {

// The length one side of the page is pre-scaled to by nearest neighbour
// before the linear filter brings it to `shownLength`: the largest whole
// multiple of the page's `pageLength` pixels that fits. A shown length that
// is a whole multiple of `pictureLength` (the side of 640 x 480) is taken by
// nearest neighbour alone, so that the picture at a whole multiple of
// 640 x 480 is exactly what nearest neighbour shows (the page's 350 rows go
// into 480 in steps of one and two); so is one shorter than the page.
int PrescaledLength(int pageLength, int pictureLength, int shownLength);

// What one shown pixel takes: the page pixel `source`, and `neighbour` (the
// next one) with the share `weight`; a plain pixel has weight 0 and its
// neighbour is itself.
struct SharpSample {
  int source = 0;
  int neighbour = 0;
  float weight = 0;

  bool Blends() const { return weight != 0; }
  bool operator==(const SharpSample&) const = default;
};

// The sample of each of the `shownLength` pixels of one side, pixel centre
// to pixel centre as a linear filter takes it from the pre-scaled page.
std::vector<SharpSample> SharpSamples(int pageLength, int pictureLength, int shownLength);

// The linear filter's pixel between four 32-bit pixels of four 8-bit
// channels each (any order of the channels): `a` and `b` side by side, `c`
// and `d` below them, `across` the share of the right ones and `down` that
// of the lower ones. Each channel to the nearest whole value, ties to even;
// a share of 0 takes the other side exactly, and so do four alike pixels.
std::uint32_t FilteredPixel(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, float across,
                            float down);

}  // namespace platform::sdl
