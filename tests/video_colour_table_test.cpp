// The videos' colour table against swscale's conversion, which made every
// video's pictures before it: every 2 x 2 block of colours there can be, and
// whole pictures of the carpet at the videos' sizes, plane for plane.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/picture_scaling.h"
#include "host/video/ffmpeg/palette_planes.h"
#include "machine/screen_picture.h"
#include "tests/support/program_run.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace {

using platform::video::PalettePlanes;

// av_frame_free takes the pointer's address to set it to null; here that is the parameter's own
// copy. It releases the frame's buffers as well.
struct FrameDeleter {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;

// The format and size have to be set before av_frame_get_buffer, which works out the planes from
// them. An alignment of 0 lets the library choose, so a row may be longer in memory than its
// pixels.
Frame MakeFrame(AVPixelFormat pixels, int width, int height) {
  Frame frame(av_frame_alloc());
  frame->format = pixels;
  frame->width = width;
  frame->height = height;
  EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
  return frame;
}

// The reference side: the indices go in as the first plane and the palette, 256 entries of 32
// bits, as the second. The source rows lie end to end, hence a pitch of just the width.
Frame BySwscale(const std::vector<std::uint8_t>& indices, AVPixelFormat pixels, int width, int height) {
  Frame frame = MakeFrame(pixels, width, height);
  SwsContext* scaler = platform::video::MakePaletteScaler(width, height, pixels);
  EXPECT_NE(scaler, nullptr);
  const std::array<std::uint32_t, 256> palette = platform::video::IndexedPalette();
  const std::uint8_t* const source[4] = {indices.data(), reinterpret_cast<const std::uint8_t*>(palette.data()), nullptr,
                                         nullptr};
  const int sourcePitch[4] = {width, 0, 0, 0};
  // sws_scale returns the number of rows it wrote, so anything but the full height means an
  // incomplete picture.
  EXPECT_EQ(sws_scale(scaler, source, sourcePitch, 0, height, frame->data, frame->linesize), height);
  sws_freeContext(scaler);
  return frame;
}

// The side under test. Prepare must come before Convert, as it sets the table up for one pixel
// format; its error text goes into the failure message.
Frame ByTable(const std::vector<std::uint8_t>& indices, AVPixelFormat pixels, int width, int height) {
  Frame frame = MakeFrame(pixels, width, height);
  PalettePlanes planes;
  std::string error;
  EXPECT_TRUE(planes.Prepare(pixels, error)) << error;
  planes.Convert(indices.data(), width, height, *frame);
  return frame;
}

// The first pixel of the first plane where the two frames differ, or "".
std::string FirstDifference(const AVFrame& expected, const AVFrame& actual, AVPixelFormat pixels) {
  struct Plane {
    // Counted in bytes, not pixels, so that one loop compares both formats.
    int bytesWide, rows;
  };
  const int w = expected.width, h = expected.height;
  // YUV420P has a full Y plane and two of half the width and height; a 64 x 48 frame gives 64 x
  // 48, 32 x 24 and 32 x 24. BGR0 is a single plane of four bytes a pixel, 256 x 48 for the same
  // frame.
  const std::vector<Plane> planes = pixels == AV_PIX_FMT_YUV420P
                                        ? std::vector<Plane>{{w, h}, {w / 2, h / 2}, {w / 2, h / 2}}
                                        : std::vector<Plane>{{4 * w, h}};
  for (std::size_t p = 0; p < planes.size(); ++p) {
    for (int y = 0; y < planes[p].rows; ++y) {
      // Each frame steps by its own linesize, and only bytesWide bytes of a row are compared, so
      // padding at the row ends cannot count as a difference.
      const std::uint8_t* a = expected.data[p] + static_cast<std::ptrdiff_t>(y) * expected.linesize[p];
      const std::uint8_t* b = actual.data[p] + static_cast<std::ptrdiff_t>(y) * actual.linesize[p];
      for (int x = 0; x < planes[p].bytesWide; ++x) {
        if (a[x] != b[x]) {
          return "plane " + std::to_string(p) + " byte (" + std::to_string(x) + ", " + std::to_string(y) +
                 "): swscale " + std::to_string(a[x]) + ", the table " + std::to_string(b[x]);
        }
      }
    }
  }
  return "";
}

// FirstDifference takes every format but YUV420P for one plane of four bytes a pixel; a format of
// another shape needs its own planes there.
const AVPixelFormat kFormats[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_BGR0};

TEST(VideoColourTable, GivesEveryBlockOfFourColoursWhatSwscaleGives) {
  // 256 x 256 blocks of 2 x 2 pixels: every choice of their four colours once.
  constexpr int kSide = 512;
  std::vector<std::uint8_t> indices(kSide * kSide);
  for (int block = 0; block < 65536; ++block) {
    // The low byte of the block number picks the column and the high byte the row. Both
    // coordinates are even, so each block is exactly the four pixels that share one U and one V
    // sample.
    const int x = 2 * (block % 256), y = 2 * (block / 256);
    // Four bits for each colour: block 0x4321 lies at x = 66, y = 134, with 1 and 2 in its upper
    // row and 3 and 4 in its lower. The last shift needs no mask, as block stays below 65536.
    indices[static_cast<std::size_t>(y * kSide + x)] = static_cast<std::uint8_t>(block & 15);
    indices[static_cast<std::size_t>(y * kSide + x + 1)] = static_cast<std::uint8_t>((block >> 4) & 15);
    indices[static_cast<std::size_t>((y + 1) * kSide + x)] = static_cast<std::uint8_t>((block >> 8) & 15);
    indices[static_cast<std::size_t>((y + 1) * kSide + x + 1)] = static_cast<std::uint8_t>(block >> 12);
  }
  for (const AVPixelFormat pixels : kFormats) {
    const Frame expected = BySwscale(indices, pixels, kSide, kSide);
    const Frame actual = ByTable(indices, pixels, kSide, kSide);
    EXPECT_EQ(FirstDifference(*expected, *actual, pixels), "") << av_get_pix_fmt_name(pixels);
  }
}

// The program runs first, so that the screen holds its picture when it is rendered. Each size is
// scaled once and both conversions get the same indices, so a difference can only come from the
// conversion.
TEST(VideoColourTable, GivesTheCarpetAtEveryVideoSizeWhatSwscaleGives) {
  testing_support::ProgramRun run("0 key space\n5 mouse 40 25 1\n", ":");
  run.Run(30);
  const platform::ScreenPicture picture = platform::RenderScreen(run.Machine().display);
  // Every width and height is even, so the halved planes in FirstDifference cover the whole
  // picture: 968 x 726 has U and V of 484 x 363.
  const struct { int width, height; } sizes[] = {{1280, 960}, {640, 480}, {968, 726}, {64, 48}, {3840, 2880}};
  for (const auto& size : sizes) {
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    // The pitch equals the width, which leaves the rows without gaps, as BySwscale expects them.
    platform::PictureScaler(size.width, size.height).Scale(picture, indices.data(), size.width);
    for (const AVPixelFormat pixels : kFormats) {
      const Frame expected = BySwscale(indices, pixels, size.width, size.height);
      const Frame actual = ByTable(indices, pixels, size.width, size.height);
      EXPECT_EQ(FirstDifference(*expected, *actual, pixels), "")
          << av_get_pix_fmt_name(pixels) << " at " << size.width << "x" << size.height;
    }
  }
}

}  // namespace
