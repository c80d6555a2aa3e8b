#include "host/sdl/sharp_axis.h"

#include <algorithm>
#include <cmath>

#include "machine/numeric.h"

namespace platform::sdl {
namespace {

// The page pixel under pre-scaled pixel `index` of `prescaled`: nearest
// neighbour, centre to centre, as the rest of the window scales.
int PagePixelOf(int index, int pageLength, int prescaled) {
  return static_cast<int>((2LL * index + 1) * pageLength / (2LL * prescaled));
}

}  // namespace

int PrescaledLength(int pageLength, int pictureLength, int shownLength) {
  if (shownLength % pictureLength == 0 || shownLength < pageLength) return shownLength;
  return pageLength * (shownLength / pageLength);
}

std::vector<SharpSample> SharpSamples(int pageLength, int pictureLength, int shownLength) {
  std::vector<SharpSample> samples(static_cast<std::size_t>(std::max(shownLength, 0)));
  if (shownLength <= 0) return samples;
  const int prescaled = PrescaledLength(pageLength, pictureLength, shownLength);
  const double last = prescaled - 1;
  for (int i = 0; i < shownLength; ++i) {
    // The shown pixel's centre among the pre-scaled pixels' centres; at the
    // two ends the filter holds the end pixel.
    const double at = std::clamp((i + 0.5) * prescaled / shownLength - 0.5, 0.0, last);
    const double below = std::floor(at);
    const int index = static_cast<int>(below);
    const int source = PagePixelOf(index, pageLength, prescaled);
    const int neighbour = PagePixelOf(std::min(index + 1, prescaled - 1), pageLength, prescaled);
    const auto weight = static_cast<float>(at - below);
    SharpSample& sample = samples[static_cast<std::size_t>(i)];
    sample.source = source;
    // Within one page pixel the pre-scaled pixels are alike: nothing blends.
    sample.neighbour = neighbour != source && weight != 0 ? neighbour : source;
    sample.weight = sample.neighbour != source ? weight : 0.0f;
  }
  return samples;
}

std::uint32_t FilteredPixel(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, float across,
                            float down) {
  // A channel alike in all four is that channel, exactly: only the others
  // are filtered (of two EGA colours, mostly one or two of the four bytes).
  const std::uint32_t differs = (a ^ b) | (a ^ c) | (a ^ d);
  std::uint32_t pixel = a;
  for (int shift = 0; shift < 32; shift += 8) {
    if (((differs >> shift) & 0xFFu) == 0) continue;
    const auto channel = [shift](std::uint32_t value) { return static_cast<double>((value >> shift) & 0xFFu); };
    // Nested as a + (b - a) * share, so that alike pixels and a share of 0
    // give the pixel itself, exactly: the painter paints those without the filter.
    const double top = channel(a) + (channel(b) - channel(a)) * static_cast<double>(across);
    const double bottom = channel(c) + (channel(d) - channel(c)) * static_cast<double>(across);
    const double value = top + (bottom - top) * static_cast<double>(down);
    pixel = (pixel & ~(0xFFu << shift)) | static_cast<std::uint32_t>(platform::RoundToNearestEven(value)) << shift;
  }
  return pixel;
}

}  // namespace platform::sdl
