// text/pages.hpp: a learner's own text file as the pages of a practice.
//
// A file is typed as it stands, but line by line as a terminal shows it:
// a line longer than the screen is cut at a blank into lines that fit; the
// blanks and tabs that indent a line are shown, not typed; a tab inside a
// line is one blank; blanks at a line's end are not typed; a line with
// nothing to type is skipped.  Every character becomes the keys that type
// it (curly quotes and dashes their ASCII keys); one that no key types is
// shown where it stands and passed over.  Ten such lines make a page.
//
// Everything here works on the file's bytes in memory and keeps nothing:
// the place where a page begins is the whole of what a caller keeps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "console/text.hpp"
#include "text/lines.hpp"

namespace text {

// A place in a file: its line, counted from 1 as an editor counts them
// (every line end begins another), and how many keys of that line come
// before it (0 at its start; more where a long line was cut).
struct TextPlace {
  std::uint32_t line = 1;
  std::uint32_t column = 0;
  friend bool operator==(const TextPlace&, const TextPlace&) = default;
};
inline constexpr TextPlace FirstPlace{};

// The lines of a page.
inline constexpr std::size_t PageLineCount = 10;
// A shown line leaves these columns of its screen line free: for the "^M"
// after it, and one so that the terminal never wraps it.
inline constexpr std::uint16_t LineMargin = 3;
// The narrowest screen lines are fitted to: a narrower one is taken as this.
inline constexpr std::uint16_t MinWidth = 20;
// A tab of a line's indentation reaches the next multiple of this column,
// as a terminal's tab stops.
inline constexpr std::uint16_t TabColumns = 8;

// A character that no key types, shown before the key at typed position
// before (after the last key when before is the line's length).
struct PassedOver {
  std::uint16_t before = 0;
  char32_t character = 0;
};

// One line of a page as the learner meets it: indent blanks shown, then its
// keys, to type, with the characters passed over among them.
struct PageLine {
  TextPlace place;           // where it begins in the file
  std::uint16_t indent = 0;  // blanks shown before it, at most half a line
  console::Text typed{};     // its keys, NUL-terminated: 1..MaxLineLength
  std::uint16_t length = 0;
  std::array<PassedOver, MaxLineLength> passed{};  // in the order shown
  std::uint16_t passedCount = 0;
};

// Large: keep it off the stack.
struct Page {
  std::array<PageLine, PageLineCount> lines{};
  std::size_t count = 0;  // 0: the place was past the file's last line
  TextPlace next;         // where the page after it begins
  bool atEnd = false;     // no line comes after it
};

enum class [[nodiscard]] TextKind : std::uint8_t{
    Text,
    Binary,  // it holds a NUL byte: no text file does
    Empty,   // it has no line with a key to type
};
[[nodiscard]] TextKind KindOfText(std::span<const std::uint8_t> file);

// The page of file that begins at from, its lines fitted to screen lines
// of width columns, into page.  A column past its line's keys begins the
// line after it; a place past the last line gives a page of no lines.
void MakePage(std::span<const std::uint8_t> file, TextPlace from,
              std::uint16_t width, Page& page);

// The sum of the opening of line (1..): a 32-bit hash of the keys of that
// line and of the two lines with keys after it, as they are typed, so that
// it does not change with the width, the indentation or the line ends.
[[nodiscard]] std::uint32_t OpeningSum(std::span<const std::uint8_t> file,
                                       std::uint32_t line);
// The line with keys whose opening has sum, the nearest to near (of two as
// near, the earlier); nothing when no line's has.
[[nodiscard]] std::optional<std::uint32_t> FindOpening(
    std::span<const std::uint8_t> file, std::uint32_t sum, std::uint32_t near);

// Where a page at from stands in the file at width: its number among the
// pages of ten lines from the top (1..), their count, and the share of the
// file's bytes before it in percent (0..99).
struct PageNumber {
  std::uint32_t page = 1;
  std::uint32_t pages = 1;
  std::uint8_t percent = 0;
};
[[nodiscard]] PageNumber NumberOfPage(std::span<const std::uint8_t> file,
                                      TextPlace from, std::uint16_t width);

}  // namespace text
