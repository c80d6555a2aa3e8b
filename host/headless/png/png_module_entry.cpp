// The picture module: screen pictures encoded by libpng, and its one
// exported symbol, the table of its entry points.

#include "host/headless/png_encoder.h"
#include "host/headless/png_module.h"

namespace platform {
namespace {

bool EncodeIndexed(const std::uint8_t* pixels, int width, int height, PngByteSink take, void* state, char* error,
                   std::size_t errorSize) {
  return EncodeIndexedPngWith(ScreenPictureCompression(), pixels, width, height, take, state, error, errorSize);
}

constexpr PngModuleEntries kEntries{EncodeIndexed};

}  // namespace
}  // namespace platform

extern "C" __attribute__((visibility("default"))) const platform::PngModuleEntries* KelmoranditePngModule() {
  return &platform::kEntries;
}
