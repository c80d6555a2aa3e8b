#pragma once
// The picture module's entry points: the one table of functions that the
// programs look up in it by name. Only C types pass: the programs and the
// module may each carry a C++ library of their own.

#include <cstddef>
#include <cstdint>

namespace platform {

// Takes the next piece of an encoded picture; false when it could not be kept.
using PngByteSink = bool (*)(void* sink, const std::uint8_t* bytes, std::size_t count);

struct PngModuleEntries {
  // width x height colour indices 0 to 15 (checked by the caller), row by
  // row from the top, as a four-bit indexed PNG in the adapter's default
  // colours, handed to `sink` piece by piece. False with the reason in
  // `error` (at most errorSize bytes, the ending 0 included) when the picture
  // could not be made.
  bool (*encodeIndexed)(const std::uint8_t* pixels, int width, int height, PngByteSink sink, void* sinkState,
                        char* error, std::size_t errorSize);
};

// The name of the module's one exported function, which returns the table.
inline constexpr const char* kPngModuleEntry = "KelmoranditePngModule";

}  // namespace platform
