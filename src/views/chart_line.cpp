// views/chart_line.cpp: a line of a view, in segments.
#include "views/chart_line.hpp"

#include <cassert>
#include <cstring>

namespace views {

// Only the counts are reset; the old bytes and segments stay behind them and are overwritten by
// later appends.
void ClearLine(ChartLine& line) {
  line.byteCount = 0;
  line.segmentCount = 0;
}

void Append(ChartLine& line, SegmentKind kind, std::string_view bytes) {
  if (bytes.empty()) return;  // nothing, and no segment for it
  assert(line.byteCount + bytes.size() <= line.bytes.size());
  std::memcpy(line.bytes.data() + line.byteCount, bytes.data(), bytes.size());
  const auto length = static_cast<std::uint16_t>(bytes.size());
  // Segments lie end to end, so growing the last one covers the new bytes; a run of single blanks
  // thus costs one segment, not one each.
  if (line.segmentCount > 0 &&
      line.segments[line.segmentCount - 1u].kind == kind) {
    line.segments[line.segmentCount - 1u].length = static_cast<std::uint16_t>(
        line.segments[line.segmentCount - 1u].length + length);
  } else {
    assert(line.segmentCount < line.segments.size());
    // The offset is byteCount before it advances below, where the bytes were just copied.
    line.segments[line.segmentCount++] = {kind, line.byteCount, length};
  }
  line.byteCount = static_cast<std::uint16_t>(line.byteCount + length);
}

void Label(ChartLine& line, std::string_view text) {
  Append(line, SegmentKind::Label, text);
}

void Blanks(ChartLine& line, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Label(line, " ");
}

// Trims from the back and stops at a glyph or colour segment, even one that ends in a blank.
void EndLine(ChartLine& line) {
  while (line.segmentCount > 0) {
    Segment& last = line.segments[line.segmentCount - 1u];
    if (last.kind != SegmentKind::Label) return;
    while (last.length > 0 &&
           line.bytes[last.offset + last.length - 1u] == ' ') {
      // Both counts fall together, so the next append starts where the segment ends: label "ab  "
      // at offset 3 goes from length 4 to 2, byteCount from 7 to 5.
      --last.length;
      --line.byteCount;
    }
    if (last.length > 0) return;
    --line.segmentCount;
  }
}

// The view points into line's own buffer, so it must not outlive line or be kept across a redraw.
std::string_view SegmentBytes(const ChartLine& line, const Segment& segment) {
  return {line.bytes.data() + segment.offset, segment.length};
}

}  // namespace views
