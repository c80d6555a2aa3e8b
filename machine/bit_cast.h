#pragma once
// The bits of one value read as another type of the same size, at compile
// time too. The browser build's C++ library has no std::bit_cast; the
// compiler's own builtin, which std::bit_cast is made of, serves both builds.

#include <type_traits>

namespace platform {

template <typename To, typename From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "a bit cast keeps the size");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
  return __builtin_bit_cast(To, from);
}

}  // namespace platform
