/*
 * Encodes a picture of colour indices 0 to 15 as a 4-bit palette PNG and puts it in an output
 * file. The whole PNG is first built in memory by EncodeIndexedPng, so a picture that cannot be
 * encoded sends no byte to the file. WriteIndexedPngTo leaves the commit to its caller, while
 * WriteIndexedPng opens, writes and commits in one call.
 */
#include "platform/headless/png_writer.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/headless/png_session.h"
#include "platform/palette.h"
#include "platform/quoted_text.h"

namespace platform {
namespace {

using png_detail::PngErrorState;
using png_detail::PngGuarded;
using png_detail::PngSession;

constexpr int kMaxIndex = 15;
constexpr int kBitDepth = 4;  // 16 colours: two pixels to a byte

// Reaches AppendBytes through libpng's io pointer; the vector belongs to the caller of
// EncodeIndexedPng.
struct MemorySink {
  std::vector<std::uint8_t>* bytes;
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<MemorySink*>(png_get_io_ptr(png));
  bool stored = true;
  // A C++ exception must not travel through libpng's C frames, so a failed insert is turned into a
  // libpng error.
  try {
    sink->bytes->insert(sink->bytes->end(), data, data + length);
  } catch (...) {
    stored = false;
  }
  // Raised outside the handler: the jump must not leave a live exception behind.
  if (!stored) png_error(png, "out of memory");
}

// The bytes are already in memory. The function is still passed because libpng would otherwise use
// its default flush, which takes the io pointer for a FILE.
void FlushNothing(png_structp) {}

}  // namespace

// When this returns false, `png` is empty and `error` says why.
bool EncodeIndexedPng(const std::uint8_t* pixels, int width, int height, std::vector<std::uint8_t>& png,
                      std::string& error) {
  png.clear();
  if (pixels == nullptr || width <= 0 || height <= 0) {
    error = "cannot make a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    return false;
  }
  const auto rowPixels = static_cast<std::size_t>(width);
  // Checked before packing, since a larger index would spill out of its four bits. In a picture
  // 640 wide, position 645 is reported as pixel (5, 1).
  for (std::size_t at = 0; at < rowPixels * static_cast<std::size_t>(height); ++at) {
    if (pixels[at] > kMaxIndex) {
      error = "pixel (" + std::to_string(at % rowPixels) + ", " + std::to_string(at / rowPixels) + ") holds " +
              std::to_string(pixels[at]) + ", not a colour index 0 to 15";
      return false;
    }
  }

  std::array<png_color, kDefaultPalette.size()> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = png_color{kDefaultPalette[i].red, kDefaultPalette[i].green, kDefaultPalette[i].blue};
  }
  // Rounded up for an odd width: 5 pixels take 3 bytes. The row is allocated here, outside the
  // guarded body, because a jump out of libpng would skip its destructor.
  std::vector<png_byte> packedRow((rowPixels + 1) / 2);
  MemorySink sink{&png};
  PngErrorState errors;
  PngSession session(PngSession::Direction::Write, errors);
  if (!session.Ready()) {
    error = "libpng: cannot make its write structures";
    return false;
  }
  // Plain pointers taken beforehand leave the guarded body with no object to construct or destroy.
  png_structp out = session.Png();
  png_infop info = session.Info();
  png_byte* row = packedRow.data();

  const bool written = PngGuarded(out, [&] {
    png_set_write_fn(out, &sink, AppendBytes, FlushNothing);
    // The header and palette must be set before png_write_info, which writes them out, and the
    // rows can only follow that.
    png_set_IHDR(out, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), kBitDepth,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(out, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(out, info);
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* source = pixels + static_cast<std::size_t>(y) * rowPixels;
      for (std::size_t x = 0; x < rowPixels; x += 2) {
        // The last byte of an odd row has no right-hand pixel; its low half is filled with 0.
        const unsigned right = x + 1 < rowPixels ? source[x + 1] : 0u;
        // The left pixel takes the high half: indices 3 and 10 make 3Ah.
        row[x / 2] = static_cast<png_byte>((source[x] << 4) | right);
      }
      png_write_row(out, row);
    }
    png_write_end(out, info);
  });
  if (!written) {
    error = png_detail::DescribePngError(errors);
    // An error midway leaves the first part of a PNG here, which must not pass for a picture.
    png.clear();
    return false;
  }
  return true;
}

bool WriteIndexedPngTo(OutputFile& file, const std::uint8_t* pixels, int width, int height, std::string& error) {
  std::vector<std::uint8_t> png;
  if (!EncodeIndexedPng(pixels, width, height, png, error)) {
    error = "cannot write " + Escaped(file.Path()) + ": " + error;
    return false;
  }
  if (!file.Write(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))) {
    error = file.Failure();
    return false;
  }
  return true;
}

// Each step runs only if the one before succeeded. After a failure `out` is destroyed uncommitted,
// so a regular file already at the destination stays as it was.
bool WriteIndexedPng(const std::string& file, const std::uint8_t* pixels, int width, int height, std::string& error) {
  OutputFile out;
  return out.Open(file, error) && WriteIndexedPngTo(out, pixels, width, height, error) && out.Commit(error);
}

}  // namespace platform
