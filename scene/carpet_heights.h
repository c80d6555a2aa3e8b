#pragma once
// The three heights of one carpet cell, each exactly the single that the C
// library's sine gives, at a fraction of its cost.

#include <cmath>
#include <cstdint>

#include "machine/numeric.h"

namespace scene {

// A height is (sin u * sin v) * a * a in double, rounded once to a single.
// The cell's four sines are first taken from a short polynomial (the
// arguments reduced by a two-part pi/2, a degree-13 sine and a degree-14
// cosine), whose error, with the C library's own (at most one unit in the
// last place), bounds the distance between the product formed from them and
// the product formed from the library's sines. Where every double within
// that distance rounds to the same single, that single is the library's
// result; where one does not (a height next to a rounding boundary, or next
// to zero), the cell takes the library's sines instead. So every height is
// the library's, bit for bit, and the library runs only for those few cells.
struct CellHeights {
  float z0 = 0;  // over the grid point: sin(u0) sin(v0)
  float z1 = 0;  // over its neighbour along y: sin(u0) sin(v1)
  float z2 = 0;  // over its neighbour along x: sin(u2) sin(v0)
};

namespace carpet_detail {

// x - k * kPiOver2High is exact for |x| below 1024 (k * kPiOver2High is a
// multiple of 2^-32 with at most 44 bits, x a multiple of 2^-43 there), far
// beyond any carpet argument (|x| < 135: the grid within pi, the phase
// below 128).
inline constexpr double kTwoOverPi = 6.36619772367581382433e-01;
inline constexpr double kPiOver2High = 1.57079632673412561417e+00;  // 33 bits: k * it is exact
inline constexpr double kPiOver2Low = 6.07710050650619224932e-11;   // pi/2 - kPiOver2High

// sin x with |error| <= 2^-49 |sin x| + 2^-78 for the carpet's arguments:
// the reduced argument r carries 2^-53 |r| + 2^-80 of error, the minimax
// polynomials 2^-58 of their values, their evaluation under two units in
// the last place.
inline double PolynomialSine(double x) {
  const double k = platform::RoundToNearestEven(x * kTwoOverPi);
  const double r = (x - k * kPiOver2High) - k * kPiOver2Low;
  const double z = r * r;
  const double sine = r + r * z *
                              (-1.66666666666666324348e-01 +
                               z * (8.33333333332248946124e-03 +
                                    z * (-1.98412698298579493134e-04 +
                                         z * (2.75573137070700676789e-06 +
                                              z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
  const double cosine = 1.0 - 0.5 * z +
                        z * z *
                            (4.16666666666666019037e-02 +
                             z * (-1.38888888888741095749e-03 +
                                  z * (2.48015872894767294178e-05 +
                                       z * (-2.75573143513906633035e-07 +
                                            z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
  const auto quadrant = static_cast<std::int64_t>(k) & 3;
  const double value = (quadrant & 1) != 0 ? cosine : sine;
  return (quadrant & 2) != 0 ? -value : value;
}

// How far the polynomial sine f may lie from the C library's sine: the two
// errors above (the library's at most 2^-52 |sin x|), doubled.
inline double SineDistance(double f) { return 0x1p-48 * std::fabs(f) + 0x1p-77; }

// The library's height, known from the polynomial sines f and g: true and
// the height in `height` when every double within reach rounds alike.
inline bool HeightFromBound(double f, double g, double amplitude, float& height) {
  const double product = f * g * amplitude * amplitude;
  const double ef = SineDistance(f), eg = SineDistance(g);
  // The distance of the exact products, then three roundings on each side;
  // doubled again so that rounding the ends cannot narrow the interval.
  const double apart = amplitude * amplitude * (std::fabs(g) * ef + (std::fabs(f) + ef) * eg);
  const double reach = 2.0 * (apart + 0x1p-50 * (std::fabs(product) + apart) + 0x1p-1000);
  const auto low = static_cast<float>(product - reach);
  const auto high = static_cast<float>(product + reach);
  if (low != high) return false;
  height = low;
  return true;
}

inline float LibraryHeight(double u, double v, double amplitude) {
  return static_cast<float>(std::sin(u) * std::sin(v) * amplitude * amplitude);
}

}  // namespace carpet_detail

// The heights of a cell from its four sine arguments: u0 = x - phi,
// v0 = y - phi, v1 = (pi/6 - phi) + y, u2 = (pi/8 - phi) + x. Returns false
// when the C library's sines were needed.
inline bool CarpetCellHeights(double u0, double v0, double v1, double u2, double amplitude, CellHeights& heights) {
  using namespace carpet_detail;
  // Beyond the reach of the reduction's bound (never so for the carpet) the
  // library answers alone.
  constexpr double kLargest = 1024.0;
  const bool inReach = std::fabs(u0) < kLargest && std::fabs(v0) < kLargest && std::fabs(v1) < kLargest &&
                       std::fabs(u2) < kLargest && std::fabs(amplitude) < 2.0;
  const double su0 = PolynomialSine(u0), sv0 = PolynomialSine(v0);
  const double sv1 = PolynomialSine(v1), su2 = PolynomialSine(u2);
  if (inReach && HeightFromBound(su0, sv0, amplitude, heights.z0) && HeightFromBound(su0, sv1, amplitude, heights.z1) &&
      HeightFromBound(su2, sv0, amplitude, heights.z2)) {
    return true;
  }
  heights.z0 = LibraryHeight(u0, v0, amplitude);
  heights.z1 = LibraryHeight(u0, v1, amplitude);
  heights.z2 = LibraryHeight(u2, v0, amplitude);
  return false;
}

}  // namespace scene
