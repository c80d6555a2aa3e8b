#pragma once
// The counted loop of every generator: a single-precision counter from -pi
// to pi in steps of pi/n.

namespace scene {

// The counted loop of every generator: a single-precision counter from -pi
// to pi in steps of pi/n, accumulated (never start + k * step), ending as
// soon as the counter is greater than the limit. The counter is the caller's
// variable, since the sphere sweeps the shared phase itself.
class AngleSweep {
 public:
  AngleSweep(float& counter, float piValue, int n)
      : counter_(counter), limit_(piValue), step_(static_cast<float>(static_cast<double>(piValue) / n)) {
    counter_ = -piValue;
  }

  bool Running() const { return !(counter_ > limit_); }
  void Advance() { counter_ = static_cast<float>(static_cast<double>(counter_) + step_); }

 private:
  float& counter_;
  float limit_;
  float step_;
};

}  // namespace scene
