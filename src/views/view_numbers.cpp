// views/view_numbers.cpp: numbers and dates as the views' labels.
#include "views/view_numbers.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <span>

#include "console/formatting.hpp"
#include "console/real_math.hpp"
#include "records/calendar.hpp"

namespace views {

NumberText CountText(std::uint64_t value) {
  NumberText t;
  // The largest 64-bit count has 20 digits, so it fits the 24 bytes and to_chars cannot run out of
  // room.
  t.length = static_cast<std::size_t>(
      std::to_chars(t.bytes.begin(), t.bytes.end(), value).ptr -
      t.bytes.begin());
  return t;
}

NumberText RealText(double value) {
  NumberText t;
  console::RealToText(value, t.bytes);
  // Counts up to the first NUL, so RealToText must leave one within the bytes.
  t.length = std::strlen(t.bytes.data());
  return t;
}

NumberText PointText(std::uint64_t scaled, std::size_t places) {
  constexpr unsigned DecimalBase = 10;
  const std::uint64_t unit = places == 2 ? 100 : 10;
  NumberText t = CountText(scaled / unit);
  t.bytes[t.length++] = '.';
  // The remainder keeps its leading zeros: 105 with 2 places gives "1", then "05", so "1.05".
  console::FixedDigits(scaled % unit, DecimalBase, '0',
                       std::span(t.bytes).subspan(t.length, places));
  t.length += places;
  return t;
}

NumberText TenthsText(double value) {
  constexpr double Tenths = 10.0;
  // Rounding before the split lets a carry reach the whole part: 9.96 becomes 99.6, then 100, then
  // "10.0".
  return PointText(console::RoundedWhole(value * Tenths), 1);
}

void LabelDate(ChartLine& line, std::uint32_t minute) {
  std::array<char, records::IsoDateTimeSize> text{};
  Label(line,
        std::string_view(text.data(), records::IsoDate(minute, false, text)));
}

}  // namespace views
