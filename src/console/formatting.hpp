// console/formatting.hpp: numbers and reals as text.
//
// The program's own number formats, without locale or allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace console {

// Fills all of out with the lowest digits of value in base (2 to 16, small
// letters past 9), right-aligned: the places that value has no digit for
// take fill.  No NUL.
void FixedDigits(std::uint64_t value, unsigned base, char fill,
                 std::span<char> out);

// Writes the lowest width digits of value right-aligned in width places
// (1..15), blank- or zero-filled, then a NUL.  A value of 0 blank-filled is
// all blanks.  A width outside 1..15, or a buffer shorter than width + 1,
// leaves buffer untouched.
void NumberToText(std::uint16_t value, std::span<char> buffer,
                  std::uint16_t width, bool zeroFill);

// The shortest text of x with at most four decimals, a fifth decimal rounding
// the fourth up, never to nearest: 1/3 gives "0.3334", 300.0 gives "300".
// Needs a buffer of at least 24 bytes; any double below 2^63 / 100000 in
// magnitude is shown exactly so.
inline constexpr std::size_t RealTextSize = 24;
void RealToText(double x, std::span<char> buffer);

}  // namespace console
