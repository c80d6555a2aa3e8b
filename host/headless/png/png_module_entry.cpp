// The picture module: screen pictures encoded by libpng, and its one
// exported symbol, the table of its entry points.

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "host/headless/png_module.h"
#include "host/headless/png_session.h"
#include "machine/palette.h"

namespace platform {
namespace {

using png_detail::PngErrorState;
using png_detail::PngGuarded;
using png_detail::PngSession;

constexpr int kBitDepth = 4;  // 16 colours: two pixels to a byte

// libpng gives a callback one pointer, so the caller's sink and its state travel together. The
// struct is declared before the session in Encode and outlives it.
struct SinkState {
  PngByteSink take;
  void* state;
};

// A refused piece becomes a libpng error: png_error does not return but jumps back to PngGuarded,
// so no later piece is offered and Encode returns false.
void PassBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<SinkState*>(png_get_io_ptr(png));
  if (!sink->take(sink->state, data, length)) png_error(png, "out of memory");
}

// Without a flush function of ours libpng would fall back on its own, which takes the io pointer
// for a FILE.
void FlushNothing(png_structp) {}

// A longer text is cut to fit, its ending 0 included; with a size of 0 nothing is written, so
// error is not touched.
void CopyReason(const std::string& text, char* error, std::size_t errorSize) {
  if (errorSize > 0) std::snprintf(error, errorSize, "%s", text.c_str());
}

bool Encode(const std::uint8_t* pixels, int width, int height, PngByteSink take, void* state, char* error,
            std::size_t errorSize) {
  std::array<png_color, kDefaultPalette.size()> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = png_color{kDefaultPalette[i].red, kDefaultPalette[i].green, kDefaultPalette[i].blue};
  }
  const auto rowPixels = static_cast<std::size_t>(width);
  // An odd width rounds up: 5 pixels take 3 bytes. The row is allocated outside the guarded body,
  // where a jump would skip its destructor.
  std::vector<png_byte> packedRow((rowPixels + 1) / 2);
  SinkState sink{take, state};
  // Declared before the session, which keeps its address for the error callbacks.
  PngErrorState errors;
  PngSession session(PngSession::Direction::Write, errors);
  if (!session.Ready()) {
    CopyReason("libpng: cannot make its write structures", error, errorSize);
    return false;
  }
  png_structp out = session.Png();
  png_infop info = session.Info();
  png_byte* row = packedRow.data();

  const bool written = PngGuarded(out, [&] {
    png_set_write_fn(out, &sink, PassBytes, FlushNothing);
    png_set_IHDR(out, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), kBitDepth,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette must be set before png_write_info, which writes it ahead of the rows.
    png_set_PLTE(out, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(out, info);
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* source = pixels + static_cast<std::size_t>(y) * rowPixels;
      for (std::size_t x = 0; x < rowPixels; x += 2) {
        const unsigned right = x + 1 < rowPixels ? source[x + 1] : 0u;
        // The left pixel takes the high half: indices 3 and 10 make 0x3A. An odd row's last pixel
        // is paired with 0.
        row[x / 2] = static_cast<png_byte>((source[x] << 4) | right);
      }
      png_write_row(out, row);
    }
    png_write_end(out, info);
  });
  if (!written) CopyReason(png_detail::DescribePngError(errors), error, errorSize);
  return written;
}

// No exception leaves the module: the caller's frames may belong to another
// C++ library.
bool EncodeIndexed(const std::uint8_t* pixels, int width, int height, PngByteSink take, void* state, char* error,
                   std::size_t errorSize) {
  try {
    return Encode(pixels, width, height, take, state, error, errorSize);
  } catch (...) {
    CopyReason("out of memory", error, errorSize);
    return false;
  }
}

constexpr PngModuleEntries kEntries{EncodeIndexed};

}  // namespace
}  // namespace platform

// C linkage keeps the name unmangled, so that a lookup by kPngModuleEntry finds it.
extern "C" __attribute__((visibility("default"))) const platform::PngModuleEntries* KelmoranditePngModule() {
  return &platform::kEntries;
}
