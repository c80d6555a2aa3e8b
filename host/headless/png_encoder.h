#pragma once
// Screen pictures encoded by libpng with a chosen compression, so that the
// module and the benchmark that chose its compression encode the same way.

#include <cstddef>
#include <cstdint>

#include "host/headless/png_module.h"

namespace platform {

// How zlib packs the picture's rows and which row filters libpng may use.
struct PngCompression {
  int level;
  int strategy;
  int filters;
};

// The screen's pictures are long runs of one colour index, with the same
// runs row after row: run-length matching finds nearly all that the full
// search of the default finds, in about a seventh of the time, and rows
// of four-bit indices filtered gain nothing (bench/png_bench.cpp).
PngCompression ScreenPictureCompression();

// As PngModuleEntries::encodeIndexed, with the compression given.
bool EncodeIndexedPngWith(const PngCompression& compression, const std::uint8_t* pixels, int width, int height,
                          PngByteSink take, void* state, char* error, std::size_t errorSize);

}  // namespace platform
