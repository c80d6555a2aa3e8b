#pragma once
// The clock that paces the intro and the credits: no timer, a fixed step per
// frame. In single precision the phases come out 31, 62, 63, 62, ... frames
// long; those exact frame numbers are part of the sequences.

#include <cstdint>

#include "machine/bit_cast.h"
#include "machine/numeric.h"

namespace screens {

struct PhaseClock {
  // The single nearest to 0.016.
  static constexpr float kStep = platform::BitCast<float>(std::uint32_t{0x3C83126F});
  static_assert(kStep == 0.016f);

  float phaseClock = -1;

  void Advance() { phaseClock = static_cast<float>(static_cast<double>(phaseClock) + static_cast<double>(kStep)); }

  // The rounded clock's remainder by phaseCount, with the sign of the clock:
  // -1 for the first frames, then 0, 1, ..., phaseCount - 1.
  std::int32_t Phase(std::int32_t phaseCount) const {
    return platform::RemainderOf(platform::RoundToInt32(phaseClock), phaseCount);
  }
};

}  // namespace screens
