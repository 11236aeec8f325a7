// console/real_math.hpp: the few real functions the figures need, without
// the C library's mathematics.
//
// The program maps no library but the C library; these are small and exact
// enough for figures shown to a unit or a tenth (about 1e-12 relative).
#pragma once

#include <cstdint>

namespace console {

// The square root of x (0 or more; 0 for less).
[[nodiscard]] double SquareRoot(double x);
// e to the power x, for x from -700 to 700 (0 below, the value at 700
// above).
[[nodiscard]] double Exponential(double x);
// The hyperbolic tangent of x.
[[nodiscard]] double HyperbolicTangent(double x);
// The share of a standard normal distribution below z, 0..1.
[[nodiscard]] double NormalShareBelow(double z);
// x (0 or more) rounded to the nearest whole number, halves up.
[[nodiscard]] std::uint64_t RoundedUnsigned(double x);

}  // namespace console
