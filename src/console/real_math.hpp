// console/real_math.hpp: the few real functions the figures need, without
// the C library's mathematics.
//
// The program maps no library but the C library; these are small and exact
// enough for figures shown to a unit or a tenth (about 1e-12 relative), and
// the exponential and the logarithm to the last bit of a float for the
// lines' weights (text/weighting).
#pragma once

#include <cstdint>

namespace console {

// The square root of x (0 or more; 0 for less).
[[nodiscard]] double SquareRoot(double x);
// e to the power x, for x from -700 to 700 (0 below, the value at 700
// above).
[[nodiscard]] double Exponential(double x);
// The natural logarithm of x, more than 0 (0 for any other).
[[nodiscard]] double Logarithm(double x);
// The hyperbolic tangent of x.
[[nodiscard]] double HyperbolicTangent(double x);
// The share of a standard normal distribution below z, 0..1.
[[nodiscard]] double NormalShareBelow(double z);
// x rounded to the nearest whole number, a half up, as std::llround rounds
// it: for 0 <= x < 2^63 (a NaN or anything below 0 gives 0).
[[nodiscard]] constexpr std::uint64_t RoundedWhole(double x) {
  if (!(x > 0)) return 0;
  const auto whole = static_cast<std::uint64_t>(x);
  // The fraction of a double is itself a double: x - whole is exact.
  return x - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
}
// x rounded up to a whole number, as std::ceil rounds it: for
// 0 <= x < 2^63 (a NaN or anything below 0 gives 0).
[[nodiscard]] constexpr std::uint64_t RoundedUpWhole(double x) {
  if (!(x > 0)) return 0;
  const auto whole = static_cast<std::uint64_t>(x);
  return static_cast<double>(whole) < x ? whole + 1 : whole;
}

}  // namespace console
