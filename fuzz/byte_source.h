#pragma once
// Reads a fuzzer's bytes as the arguments of calls, reals often among the
// values that break arithmetic.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "machine/bit_cast.h"

namespace fuzz {

// Reads a fuzzer's bytes as the arguments of calls: whole numbers, and reals
// that are often one of the values that break arithmetic (signed zeros,
// infinities, NaN, huge and tiny numbers, the 16-bit limits, halves that
// round to even). Past the end every read gives 0.
class ByteSource {
 public:
  ByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return at_ >= size_; }
  std::size_t Remaining() const { return at_ < size_ ? size_ - at_ : 0; }

  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

  std::uint16_t Word() {
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
  }

  std::uint32_t Long() {
    const std::uint32_t low = Word();
    return low | (static_cast<std::uint32_t>(Word()) << 16);
  }

  std::int16_t Int16() { return static_cast<std::int16_t>(Word()); }

  // A whole number in [low, high].
  int Between(int low, int high) {
    const auto span = static_cast<std::uint32_t>(high - low) + 1;
    return low + static_cast<int>(Word() % span);
  }

  // One of the special values, or any bit pattern, or a small whole number.
  float AnyReal() {
    static constexpr float kInf = std::numeric_limits<float>::infinity();
    static constexpr float kSpecial[] = {
        0.0f,
        -0.0f,
        kInf,
        -kInf,
        std::numeric_limits<float>::quiet_NaN(),
        1e30f,
        -1e30f,
        1e-30f,
        -1e-30f,
        std::numeric_limits<float>::max(),
        -std::numeric_limits<float>::max(),
        std::numeric_limits<float>::denorm_min(),
        32767.0f,
        -32768.0f,
        32768.0f,
        -32769.0f,
        65535.0f,
        65536.0f,
        0.5f,
        -0.5f,
        1.5f,
        2.5f,
        159.5f,
        -159.5f,
        160.0f,
        -160.0f,
        100.0f,
        -100.0f,
        2147483648.0f,
        -2147483904.0f,
        1e10f,
        -1e10f,
    };
    constexpr std::size_t kSpecialCount = sizeof kSpecial / sizeof kSpecial[0];
    const std::uint8_t kind = Byte();
    if (kind < 96) return kSpecial[kind % kSpecialCount];
    if (kind < 160) return platform::BitCast<float>(Long());
    return static_cast<float>(Int16()) / static_cast<float>(1 + (kind & 7));
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace fuzz
