// Built with -mavx2 on x86-64 alone, and it holds nothing but the hash: no
// inline function of another header may be compiled for registers that a
// processor without them would then call.
#if defined(KEL_HASH_AVX2)

#include "host/picture_hash_avx2.h"

#include <immintrin.h>

#include "host/inline_xxhash.h"

// At least the 32-byte path: a -march with AVX-512 lets xxHash take its wider
// one, which gives the same hash.
static_assert(XXH_VECTOR == XXH_AVX2 || XXH_VECTOR == XXH_AVX512, "this file must be compiled with -mavx2");

namespace platform {

std::uint64_t HashBytesAvx2(const void* bytes, std::size_t count, std::uint64_t seed) {
  const std::uint64_t hash = XXH3_64bits_withSeed(bytes, count, seed);
  // Leaves the upper halves of the vector registers clear: the rest of the
  // program is built for the 16-byte ones, and every such instruction after
  // a return with them dirty would pay for merging them.
  _mm256_zeroupper();
  return hash;
}

}  // namespace platform

#endif
