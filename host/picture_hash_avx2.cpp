// Built with -mavx2 on x86-64 alone, and it holds nothing but the hash: no
// inline function of another header may be compiled for registers that a
// processor without them would then call.
#if defined(KEL_HASH_AVX2)

#include "host/picture_hash_avx2.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

static_assert(XXH_VECTOR == XXH_AVX2, "this file must be compiled with -mavx2");

namespace platform {

std::uint64_t HashBytesAvx2(const void* bytes, std::size_t count, std::uint64_t seed) {
  return XXH3_64bits_withSeed(bytes, count, seed);
}

}  // namespace platform

#endif
