#pragma once

namespace scene {

// 1 when lo <= x <= hi, else 0; the lower bound is tested first. Callers
// combine results as integers or compare them with 0.
inline float InRange(float x, float lo, float hi) {
  if (x < lo) return 0.0f;
  if (x > hi) return 0.0f;
  return 1.0f;
}

}  // namespace scene
