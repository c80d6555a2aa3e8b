#include "host/picture_hash.h"

#include "host/picture_hash_avx2.h"

#if defined(KEL_HASH_AVX2)
#include <cpuid.h>
#endif

#include "host/inline_xxhash.h"

namespace platform {
namespace {

#if defined(KEL_HASH_AVX2)
// Whether the processor has AVX2 and the system keeps the 32-byte registers
// across task switches. Asked at the first long hash, not by the compiler's
// processor survey at every start, whose dozen CPUID instructions each leave
// a virtual machine for the host.
bool ComputeHasAvx2() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  if ((ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0) return false;
  unsigned savedLow = 0, savedHigh = 0;
  __asm__("xgetbv" : "=a"(savedLow), "=d"(savedHigh) : "c"(0));
  constexpr unsigned kSseAndAvxState = 0x6;
  if ((savedLow & kSseAndAvxState) != kSseAndAvxState) return false;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ebx & bit_AVX2) != 0;
}

bool HasAvx2() {
  static const bool hasAvx2 = ComputeHasAvx2();
  return hasAvx2;
}
#endif

}  // namespace

std::uint64_t HashBytes(const void* bytes, std::size_t count, std::uint64_t seed) {
#if defined(KEL_HASH_AVX2)
  // The baseline x86-64 build walks 16 bytes at a time; a picture goes at
  // twice the speed where the processor has the 32-byte registers.
  if (count >= kAvx2HashMinimum && HasAvx2()) return HashBytesAvx2(bytes, count, seed);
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
