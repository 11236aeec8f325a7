// console/formatting.cpp: numbers and reals as text.
#include "console/formatting.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace console {

namespace {

constexpr std::uint16_t MaxNumberWidth = 15;
constexpr unsigned DecimalBase = 10;
// Four decimals, and a fifth that only ever rounds the fourth up.
constexpr std::uint64_t DecimalScale = 100000;
constexpr double RealScale = 100000.0;
// Beyond this the scaled value has no 64-bit form; such reals are shown as
// the largest value that has one.
constexpr double MaxScaled = 9223372036854775807.0;

}  // namespace

void FixedDigits(std::uint64_t value, unsigned base, char fill,
                 std::span<char> out) {
  constexpr std::string_view Digits = "0123456789abcdef";
  for (std::size_t place = out.size(); place-- > 0;) {
    out[place] = value != 0 ? Digits[value % base] : fill;
    value /= base;
  }
}

void NumberToText(std::uint16_t value, std::span<char> buffer,
                  std::uint16_t width, bool zeroFill) {
  if (width < 1 || width > MaxNumberWidth || buffer.size() < width + 1u) {
    return;
  }
  FixedDigits(value, DecimalBase, zeroFill ? '0' : ' ', buffer.first(width));
  buffer[width] = 0;
}

void RealToText(double x, std::span<char> buffer) {
  std::array<char, RealTextSize> text{};
  std::size_t n = 0;
  if (x == 0.0 || std::isnan(x)) {
    text[n++] = '0';
  } else {
    if (x < 0.0) {
      text[n++] = '-';
      x = -x;
    }
    const double product = std::min(x * RealScale, MaxScaled);
    auto scaled = static_cast<std::uint64_t>(product);
    while (scaled % DecimalBase != 0) ++scaled;
    const auto whole = std::to_chars(text.data() + n, text.data() + text.size(),
                                     scaled / DecimalScale);
    n = static_cast<std::size_t>(whole.ptr - text.data());
    // Four decimals (the fifth is 0 now), trailing zeros dropped.
    std::uint64_t fraction = (scaled % DecimalScale) / DecimalBase;
    std::size_t decimals = 4;
    while (decimals > 0 && fraction % DecimalBase == 0) {
      fraction /= DecimalBase;
      --decimals;
    }
    if (decimals > 0) {
      text[n++] = '.';
      FixedDigits(fraction, DecimalBase, '0',
                  std::span(text).subspan(n, decimals));
      n += decimals;
    }
  }
  if (buffer.size() <= n) return;
  std::copy_n(text.begin(), n, buffer.begin());
  buffer[n] = 0;
}

}  // namespace console
