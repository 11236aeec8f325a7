// views/chart_line.hpp: a line of a view, in segments of the program's
// text and of glyphs.
//
// The views (the history's chart, the keyboard of the keys) are text, line
// by line.  A line comes as segments of three kinds, because the labels are
// the program's CP932 texts, to be shown through the terminal's
// character-set conversion, while the glyphs are in the terminal's own
// character set already (CP932 has no block elements), and colours are
// sequences of the terminal's that take no room on the screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace views {

enum class GlyphSet : std::uint8_t {
  Ascii,   // characters that every character set has
  Blocks,  // UTF-8: block elements, shades and box drawing
};

// The widest line of a view, in columns.
inline constexpr std::uint16_t MaxLineColumns = 400;

enum class SegmentKind : std::uint8_t {
  Label,   // CP932 text (ASCII included)
  Glyphs,  // bytes of the glyph set, already in the terminal's character set
  Colour,  // a terminal's sequence that sets a colour: no column at all
};

struct Segment {
  SegmentKind kind = SegmentKind::Label;
  std::uint16_t offset = 0;  // into ChartLine::bytes
  std::uint16_t length = 0;
};

// One line, without its line end.  The glyphs of Blocks take three bytes a
// column, everything else at most one a column, and the colours of a line
// at most as many bytes again.
inline constexpr std::size_t MaxLineBytes = 4 * MaxLineColumns;
inline constexpr std::size_t MaxLineSegments = 64;
struct ChartLine {
  std::array<char, MaxLineBytes> bytes{};
  std::array<Segment, MaxLineSegments> segments{};
  std::uint16_t byteCount = 0;
  std::uint8_t segmentCount = 0;
};

// Empties line for the next line drawn into it.
void ClearLine(ChartLine& line);
// Adds bytes of kind at the end of line, to its last segment when that is
// of the same kind.
void Append(ChartLine& line, SegmentKind kind, std::string_view bytes);
// Adds a label, or count blanks.
void Label(ChartLine& line, std::string_view text);
void Blanks(ChartLine& line, std::size_t count);
// Ends line: blanks at its end are dropped, as no one sees them (a unit that
// a language needs no word for, as English after a count, leaves one).
void EndLine(ChartLine& line);

// The bytes of one segment of line.
[[nodiscard]] std::string_view SegmentBytes(const ChartLine& line,
                                            const Segment& segment);

}  // namespace views
