#include "platform/picture_hash.h"

#include "platform/picture_hash_avx2.h"

// The hash is compiled here from the header alone: no library to link, so the
// browser build, which has no system libraries, makes the same hash.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace platform {

std::uint64_t HashBytes(const void* bytes, std::size_t count, std::uint64_t seed) {
#if defined(KEL_HASH_AVX2)
  // The baseline x86-64 build walks 16 bytes at a time; a picture goes at
  // twice the speed where the processor has the 32-byte registers.
  if (count >= kAvx2HashMinimum && __builtin_cpu_supports("avx2")) return HashBytesAvx2(bytes, count, seed);
#endif
  return XXH3_64bits_withSeed(bytes, count, seed);
}

std::uint64_t PictureHash(const Display& display) {
  if (display.Mode() == ScreenMode::Graphics) {
    const Display::Page& page = display.PagePixels(display.DisplayedPage());
    return HashBytes(page.data(), page.size());
  }
  return PictureHash(RenderScreen(display));
}

std::uint64_t PictureHash(const ScreenPicture& picture) { return HashBytes(picture.data(), picture.size()); }

std::uint64_t ChainHash(std::uint64_t runHash, std::uint64_t frameHash) {
  // Little-endian on every machine, so that a run hash reads the same anywhere.
  std::uint8_t bytes[sizeof frameHash];
  for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<std::uint8_t>(frameHash >> (8 * i));
  return HashBytes(bytes, sizeof bytes, runHash);
}

}  // namespace platform
