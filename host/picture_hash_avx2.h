#pragma once
// The same hash compiled for 32-byte vector registers, in a file of its own
// so that nothing else is built for them; the caller checks the processor.

#include <cstddef>
#include <cstdint>

namespace platform {

#if defined(KEL_HASH_AVX2)
// Below this the hash takes its short paths, the same in every build.
inline constexpr std::size_t kAvx2HashMinimum = 4096;
std::uint64_t HashBytesAvx2(const void* bytes, std::size_t count, std::uint64_t seed);
#endif

}  // namespace platform
