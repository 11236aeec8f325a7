// views/view_numbers.hpp: numbers and dates as the views' labels.
//
// The history's chart and the keys' view write their counts, reals and
// dates through these, so that each form is written once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "views/chart_line.hpp"

namespace views {

// A number's text.
struct NumberText {
  std::array<char, 24> bytes{};
  std::size_t length = 0;
  [[nodiscard]] std::string_view View() const { return {bytes.data(), length}; }
};
// The decimal digits of a count.
[[nodiscard]] NumberText CountText(std::uint64_t value);
// console::RealToText's text of value.
[[nodiscard]] NumberText RealText(double value);
// A value in hundredths or tenths (places 2 or 1) as "1.53" or "4.4".
[[nodiscard]] NumberText PointText(std::uint64_t scaled, std::size_t places);
// A figure that a view shows to one decimal (minutes, practices a day, a
// speed worked out): value, not below 0, to the nearest tenth, halves up,
// as "29.9612" gives "30.0" and 2.25 "2.3".
[[nodiscard]] NumberText TenthsText(double value);

// A record's minute (records/calendar) as its date, 1993-05-17, added to
// line as a label.
void LabelDate(ChartLine& line, std::uint32_t minute);

}  // namespace views
