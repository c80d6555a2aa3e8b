/*
 * Decodes a palette PNG from memory into one index byte a pixel and a list of colours; the file
 * reader loads the bytes and passes them on. Decoding takes two guarded steps on one libpng
 * session: the first reads the header and palette and settles the row size, the second fills a
 * buffer made to that size. Both draw on the same memory source, whose position carries over, so
 * their order is fixed. Failures are reported as false with a message.
 */
#include "tests/support/png_reader.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "host/headless/png_session.h"

namespace platform {
namespace {

using png_detail::PngErrorState;
using png_detail::PngGuarded;
using png_detail::PngSession;

// Far beyond any screen picture; keeps a broken file from asking for gigabytes.
constexpr png_uint_32 kMaxSide = 16384;
constexpr std::size_t kSignatureBytes = 8;

// A read position over bytes owned by the caller; at never passes size, which keeps the
// subtraction in TakeBytes from wrapping.
struct MemorySource {
  const std::uint8_t* bytes;
  std::size_t size;
  std::size_t at;
};

// libpng's read callback must deliver the full length or not return. With 100 bytes, at 90 and a
// request for 12, only 10 are left, so png_error leaves the function before anything is copied.
void TakeBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (length > source->size - source->at) png_error(png, "the file ends early");
  std::memcpy(data, source->bytes + source->at, length);
  source->at += length;
}

struct Header {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  int paletteSize = 0;
  png_size_t rowBytes = 0;
  // A PNG palette holds at most 256 colours, so the copy from libpng's own storage fits.
  std::array<png_color, 256> palette{};
};

}  // namespace

bool DecodeIndexedPng(const std::uint8_t* bytes, std::size_t size, IndexedPicture& picture, std::string& error) {
  // Emptied first and filled only at the end, so a failed decode leaves no half-read picture.
  picture = IndexedPicture{};
  if (bytes == nullptr || size < kSignatureBytes || png_sig_cmp(bytes, 0, kSignatureBytes) != 0) {
    error = "not a PNG file";
    return false;
  }
  MemorySource source{bytes, size, 0};
  PngErrorState errors;
  PngSession session(PngSession::Direction::Read, errors);
  if (!session.Ready()) {
    error = "libpng: cannot make its read structures";
    return false;
  }
  png_structp in = session.Png();
  png_infop info = session.Info();

  // First the header, which says how much room the rows need.
  Header header;
  const bool headerRead = PngGuarded(in, [&] {
    png_set_read_fn(in, &source, TakeBytes);
    png_set_user_limits(in, kMaxSide, kMaxSide);
    png_read_info(in, info);
    png_get_IHDR(in, info, &header.width, &header.height, &header.bitDepth, &header.colourType, nullptr, nullptr,
                 nullptr);
    // This leaves only the lambda, and the guard still reports success; the colour type is checked
    // again below to give its own message.
    if (header.colourType != PNG_COLOR_TYPE_PALETTE) return;
    png_colorp palette = nullptr;
    if (png_get_PLTE(in, info, &palette, &header.paletteSize) != 0) {
      std::memcpy(header.palette.data(), palette, static_cast<std::size_t>(header.paletteSize) * sizeof *palette);
    }
    // Spreads 1, 2 and 4 bit indices to a byte each. Without it a 640-pixel row at 4 bits would
    // take 320 bytes and fail the row size check.
    if (header.bitDepth < 8) png_set_packing(in);
    png_set_interlace_handling(in);
    // Must follow the settings above, since the row size asked for next is the one after they
    // apply.
    png_read_update_info(in, info);
    header.rowBytes = png_get_rowbytes(in, info);
  });
  if (!headerRead) {
    error = png_detail::DescribePngError(errors);
    return false;
  }
  if (header.colourType != PNG_COLOR_TYPE_PALETTE) {
    error = "not an indexed-colour PNG (colour type " + std::to_string(header.colourType) + ")";
    return false;
  }
  // The row pointers are set width bytes apart, so longer rows would overwrite their neighbours
  // and the last would run past the buffer.
  if (header.rowBytes != header.width) {
    error = "unexpected row size " + std::to_string(header.rowBytes) + " for width " + std::to_string(header.width);
    return false;
  }

  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(header.width) * header.height);
  std::vector<png_bytep> rows(header.height);
  for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = pixels.data() + static_cast<std::size_t>(y) * header.width;
  png_bytepp rowPointers = rows.data();
  const bool rowsRead = PngGuarded(in, [&] {
    png_read_image(in, rowPointers);
    // Reads on to the end of the PNG, so a file cut off after its pixels is refused too.
    png_read_end(in, nullptr);
  });
  if (!rowsRead) {
    error = png_detail::DescribePngError(errors);
    return false;
  }

  picture.width = static_cast<int>(header.width);
  picture.height = static_cast<int>(header.height);
  for (int i = 0; i < header.paletteSize; ++i) {
    const png_color& entry = header.palette[static_cast<std::size_t>(i)];
    picture.palette.push_back(Rgb{entry.red, entry.green, entry.blue});
  }
  picture.pixels = std::move(pixels);
  return true;
}

bool ReadIndexedPng(const std::string& file, IndexedPicture& picture, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file + ": " + std::strerror(errno);
    return false;
  }
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    error = "cannot read " + file;
    return false;
  }
  if (!DecodeIndexedPng(bytes.data(), bytes.size(), picture, error)) {
    error = file + ": " + error;
    return false;
  }
  return true;
}

}  // namespace platform
