// Test helper: the lines of a view as the terminal gets them.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "views/chart_line.hpp"

namespace testing_support {

// CP932 to UTF-8 by the C library, as a UTF-8 terminal shows the labels.
inline std::string Utf8(std::string_view cp932) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in(cp932);
  std::string out(3 * in.size(), '\0');
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  EXPECT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft),
            static_cast<std::size_t>(-1));
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

// Each of count lines that render writes into a line, without its line
// end: its labels in UTF-8 for a view of block glyphs, as a UTF-8 terminal
// gets them, else as CP932, as a pipe does.
template <typename Render>
std::vector<std::string> ViewLines(std::uint16_t count, views::GlyphSet glyphs,
                                   Render render) {
  std::vector<std::string> lines;
  views::ChartLine line;
  for (std::uint16_t i = 0; i < count; ++i) {
    render(i, line);
    std::string text;
    for (std::uint8_t s = 0; s < line.segmentCount; ++s) {
      const views::Segment& segment = line.segments[s];
      const std::string_view bytes = views::SegmentBytes(line, segment);
      const bool convert = segment.kind == views::SegmentKind::Label &&
                           glyphs == views::GlyphSet::Blocks;
      text += convert ? Utf8(bytes) : std::string(bytes);
    }
    lines.push_back(text);
  }
  return lines;
}

}  // namespace testing_support
