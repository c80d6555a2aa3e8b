/*
 * Turns pictures of colour indices into the pixels an encoder takes, by table lookup instead of a
 * swscale run per picture. Prepare has swscale convert one small picture holding each of the 16
 * colours and reads the tables out of the result. Convert then only looks up, adds and copies,
 * choosing its path by the format Prepare stored, so Prepare must have succeeded first. Convert
 * changes no member, and the rows it reuses come from the same picture, never from an earlier one.
 */
#include "host/video/ffmpeg/palette_planes.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace platform::video {
namespace {

constexpr int kColours = static_cast<int>(kDefaultPalette.size());

struct ScalerDeleter {
  void operator()(SwsContext* context) const { sws_freeContext(context); }
};

// The picture of the 16 colours side by side, each a 2 x 2 block, in the
// pixels given, as swscale converts it.
struct ColourSamples {
  std::vector<std::uint8_t> planes[3];
  int pitch[3] = {};
};

// The picture is 32 x 2, so colour i fills columns 2i and 2i + 1 of both rows. In YUV 4:2:0 one
// chroma sample covers exactly that block, so no colour mixes with its neighbour.
bool ConvertColourSamples(AVPixelFormat pixels, ColourSamples& samples) {
  constexpr int kWidth = 2 * kColours, kHeight = 2;
  const std::unique_ptr<SwsContext, ScalerDeleter> scaler(MakePaletteScaler(kWidth, kHeight, pixels));
  if (!scaler) return false;
  std::uint8_t indices[kHeight][kWidth];
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) indices[y][x] = static_cast<std::uint8_t>(x / 2);
  }
  const std::array<std::uint32_t, 256> palette = IndexedPalette();
  // For PAL8 swscale takes the indices as the first plane and the 256-entry palette as the second.
  const std::uint8_t* const source[4] = {&indices[0][0], reinterpret_cast<const std::uint8_t*>(palette.data()), nullptr,
                                         nullptr};
  const int sourcePitch[4] = {kWidth, 0, 0, 0};
  const bool planar = pixels == AV_PIX_FMT_YUV420P;
  samples.pitch[0] = planar ? kWidth : 4 * kWidth;
  samples.pitch[1] = samples.pitch[2] = planar ? kWidth / 2 : 0;
  std::uint8_t* planes[4] = {nullptr, nullptr, nullptr, nullptr};
  for (int p = 0; p < 3; ++p) {
    samples.planes[p].assign(static_cast<std::size_t>(samples.pitch[p]) * kHeight, 0);
    // BGR0 is a single packed plane, so the two planes of pitch 0 are passed as null.
    planes[p] = samples.pitch[p] > 0 ? samples.planes[p].data() : nullptr;
  }
  const int pitch[4] = {samples.pitch[0], samples.pitch[1], samples.pitch[2], 0};
  // sws_scale returns the number of rows it wrote; anything but the full height counts as failure.
  return sws_scale(scaler.get(), source, sourcePitch, 0, kHeight, planes, pitch) == kHeight;
}

}  // namespace

std::array<std::uint32_t, 256> IndexedPalette() {
  std::array<std::uint32_t, 256> palette{};
  palette.fill(0xFF000000u);
  for (std::size_t i = 0; i < kDefaultPalette.size(); ++i) {
    const Rgb& c = kDefaultPalette[i];
    // Red 0xAA, green 0x55 and blue 0 give 0xFFAA5500.
    palette[i] = 0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
  }
  return palette;
}

SwsContext* MakePaletteScaler(int width, int height, AVPixelFormat pixels) {
  // Colour conversion only, at the same size: the area filter with full
  // chroma input gives each 2 x 2 block the mean colour of its four pixels,
  // which keeps the edges of the 16 flat colours closest.
  SwsContext* scaler = sws_getContext(width, height, AV_PIX_FMT_PAL8, width, height, pixels,
                                      SWS_AREA | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
  if (scaler == nullptr) return nullptr;
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  // BT.709 on both sides, from full-range RGB (1) to limited-range output (0); brightness stays 0,
  // and 1 << 16 is a contrast and saturation of 1.0 in 16.16 fixed point.
  sws_setColorspaceDetails(scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
  return scaler;
}

bool PalettePlanes::Prepare(AVPixelFormat pixels, std::string& error) {
  ColourSamples samples;
  // The format is tested first because the sample layout covers just these two. On failure no
  // member has changed yet.
  if ((pixels != AV_PIX_FMT_YUV420P && pixels != AV_PIX_FMT_BGR0) || !ConvertColourSamples(pixels, samples)) {
    error = "no colour conversion into that format";
    return false;
  }
  pixels_ = pixels;
  std::array<std::uint32_t, kDefaultPalette.size()> chroma{};
  for (int i = 0; i < kColours; ++i) {
    if (pixels == AV_PIX_FMT_YUV420P) {
      luma_[i] = samples.planes[0][static_cast<std::size_t>(2 * i)];
      chroma[i] = samples.planes[1][static_cast<std::size_t>(i)] |
                  (std::uint32_t{samples.planes[2][static_cast<std::size_t>(i)]} << 16);
    } else {
      // Each block is two pixels of 4 bytes wide, so colour 3 starts at byte 24.
      std::memcpy(bgr0_[i].data(), &samples.planes[0][static_cast<std::size_t>(8 * i)], 4);
    }
  }
  for (int left = 0; left < kColours; ++left) {
    // One addition sums U and V together: four 8-bit values reach at most 1020, so U never carries
    // into V's half.
    for (int right = 0; right < kColours; ++right) chromaPairs_[left * kColours + right] = chroma[left] + chroma[right];
  }
  return true;
}

void PalettePlanes::Convert(const std::uint8_t* indices, int width, int height, AVFrame& frame) const {
  if (pixels_ == AV_PIX_FMT_YUV420P) {
    ConvertYuv420(indices, width, height, frame);
  } else {
    ConvertBgr0(indices, width, height, frame);
  }
}

// A 2 x 2 block's chroma is the mean of its four pixels' chroma, rounded
// half up: the area filter's two halvings, with swscale's exact rounding. A
// picture scaled up repeats most rows, and a row like the one before it is
// copied rather than looked up again.
void PalettePlanes::ConvertYuv420(const std::uint8_t* indices, int width, int height, AVFrame& frame) const {
  const auto pitch = static_cast<std::size_t>(width);
  const auto chromaWidth = pitch / 2;
  // The first row has none before it to compare with.
  auto sameRow = [&](const std::uint8_t* row) { return row != indices && std::memcmp(row, row - pitch, pitch) == 0; };
  auto lumaRow = [&](int y) { return frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0]; };
  for (int y = 0; y < height; y += 2) {
    const std::uint8_t* const top = indices + static_cast<std::size_t>(y) * pitch;
    const std::uint8_t* const bottom = top + pitch;
    // Top goes before bottom, since a repeated bottom row copies the luma just written for the top
    // one.
    for (const auto& [row, at] : {std::pair{top, y}, std::pair{bottom, y + 1}}) {
      std::uint8_t* const luma = lumaRow(at);
      if (sameRow(row)) {
        std::memcpy(luma, lumaRow(at - 1), pitch);
      } else {
        for (std::size_t x = 0; x < pitch; ++x) luma[x] = luma_[row[x]];
      }
    }
    std::uint8_t* const u = frame.data[1] + static_cast<std::ptrdiff_t>(y / 2) * frame.linesize[1];
    std::uint8_t* const v = frame.data[2] + static_cast<std::ptrdiff_t>(y / 2) * frame.linesize[2];
    // Rows y - 2 and y - 1 equal to y and y + 1 mean equal chroma, so the previous chroma row is
    // copied. Luma is already done by then.
    if (y > 0 && std::memcmp(top - 2 * pitch, top, 2 * pitch) == 0) {
      std::memcpy(u, u - frame.linesize[1], chromaWidth);
      std::memcpy(v, v - frame.linesize[2], chromaWidth);
      continue;
    }
    for (std::size_t x = 0; x < pitch; x += 2) {
      const std::uint32_t sums =
          chromaPairs_[top[x] * kColours + top[x + 1]] + chromaPairs_[bottom[x] * kColours + bottom[x + 1]];
      // U values 100, 100, 101 and 101 sum to 402; adding 2 and shifting gives 101, the mean 100.5
      // rounded up.
      u[x / 2] = static_cast<std::uint8_t>(((sums & 0xFFFFu) + 2) >> 2);
      v[x / 2] = static_cast<std::uint8_t>(((sums >> 16) + 2) >> 2);
    }
  }
}

void PalettePlanes::ConvertBgr0(const std::uint8_t* indices, int width, int height, AVFrame& frame) const {
  const auto pitch = static_cast<std::size_t>(width);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* const row = indices + static_cast<std::size_t>(y) * pitch;
    std::uint8_t* const out = frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0];
    for (std::size_t x = 0; x < pitch; ++x) std::memcpy(out + 4 * x, bgr0_[row[x]].data(), 4);
  }
}

}  // namespace platform::video
