// Test helper: the columns a line of a view takes on the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/charset.hpp"
#include "views/chart_line.hpp"

namespace testing_support {

// A CP932 double-byte label character takes two columns, any other label
// byte one, each glyph (a UTF-8 character) one, a colour none.
inline std::size_t ChartColumns(const views::ChartLine& line) {
  std::size_t columns = 0;
  for (std::uint8_t s = 0; s < line.segmentCount; ++s) {
    const std::string_view bytes = views::SegmentBytes(line, line.segments[s]);
    if (line.segments[s].kind == views::SegmentKind::Colour) continue;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<std::uint8_t>(bytes[i]);
      if (line.segments[s].kind == views::SegmentKind::Glyphs) {
        if ((b & 0xC0) != 0x80) ++columns;
      } else if (console::IsLeadByte(b) && i + 1 < bytes.size()) {
        columns += 2;
        ++i;
      } else {
        ++columns;
      }
    }
  }
  return columns;
}

}  // namespace testing_support
