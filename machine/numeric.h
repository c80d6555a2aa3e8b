#pragma once
// Arithmetic services of the machine: every real the program stores is a
// single, conversions to integers round to nearest with ties to even.

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace platform {

// The rounding below needs doubles evaluated as doubles (SSE2, not x87).
static_assert(FLT_EVAL_METHOD == 0);

// To the nearest whole number, ties to even, for every |value| below 2^51.
// Adding and taking away 1.5 * 2^52 rounds in the processor's own mode,
// exactly as nearbyint does over that range, but without a library call (the
// carpet makes two per cell, the display two per line end).
inline double RoundToNearestEven(double value) {
  constexpr double kRoundingShift = 6755399441055744.0;
  return (value + kRoundingShift) - kRoundingShift;
}

// Real to integer, to nearest, ties to even. Values beyond the 32-bit range
// saturate and NaN gives 0, so that no conversion is ever undefined.
inline std::int32_t RoundToInt32(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(RoundToNearestEven(value));
}

// As RoundToInt32, saturating at the 16-bit limits of a machine register.
inline std::int16_t RoundToInt16(double value) {
  const std::int32_t wide = RoundToInt32(value);
  if (wide > INT16_MAX) return INT16_MAX;
  if (wide < INT16_MIN) return INT16_MIN;
  return static_cast<std::int16_t>(wide);
}

// Remainder taking the sign of the dividend, as the machine's MOD does.
inline std::int32_t RemainderOf(std::int32_t dividend, std::int32_t divisor) {
  if (divisor == -1 || divisor == 0) return 0;
  return dividend % divisor;
}

inline float Sine(float radians) { return static_cast<float>(std::sin(static_cast<double>(radians))); }
inline float Cosine(float radians) { return static_cast<float>(std::cos(static_cast<double>(radians))); }

}  // namespace platform
