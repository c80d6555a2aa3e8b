#pragma once
// The view that the frame loop sets and the object generators read.

#include <array>

namespace scene {

// The view that the frame loop sets and the object generators read: three
// angles with their per-frame sines and cosines, three translations, the
// focal length, two per-frame constants and the phase that two generators
// share. Index 0 of the angle arrays is unused, so that angle 1 is [1].
struct ViewParameters {
  std::array<float, 4> viewAngle{};
  std::array<float, 4> viewSin{};
  std::array<float, 4> viewCos{};
  float offsetX = 0;
  float distance = 0;
  float offsetY = 0;
  float focalLength = 0;
  float piValue = 0;
  float pointColour = 0;
  // The sphere's latitude counter and the carpet's ripple phase at once.
  float wavePhase = 0;
};

}  // namespace scene
