#pragma once
#include <cstdint>

namespace platform {

// The machine's random numbers: a 24-bit linear congruential generator that
// starts from the same state on every run and is never reseeded, so the star
// field looks the same each time.
class RandomGenerator {
 public:
  static constexpr std::uint32_t kInitialState = 327680;

  // The next number in [0, 1).
  float Next() {
    state_ = (state_ * 16598013u + 12820163u) & 0xFFFFFFu;
    return static_cast<float>(state_) / 16777216.0f;
  }

  std::uint32_t State() const { return state_; }

 private:
  std::uint32_t state_ = kInitialState;
};

}  // namespace platform
