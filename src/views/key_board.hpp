// views/key_board.hpp: the keyboard of the keys' view, row by row as the
// keys lie (JIS or US), each key marked by what it costs.
//
// A key's mark is its weakness (practice/key_stats) against the median, as
// a shade, a plain character or a colour.  A key counts what it types alone
// and with Shift: a letter's, the small letter and the capital; a digit's
// or a symbol's, its two characters where the layout has them ('"' is
// Shift and 2 on JIS, Shift and ' on US; the apostrophe Shift and 7 on
// JIS).  A Shift key counts the capitals and symbols typed with it (those
// of the other hand's keys).  The board takes only what it draws: the
// characters' counts and how to draw.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/language.hpp"
#include "practice/hands.hpp"
#include "practice/key_stats.hpp"
#include "views/chart_line.hpp"

namespace views {

// The keyboards, whose hands the kinds of pairs follow too.
using KeyboardLayout = practice::KeyboardLayout;
// "JIS" or "US", in every language.
[[nodiscard]] std::string_view LayoutName(KeyboardLayout layout);

// A key's mark, by its weakness (1: the median key's): up to 0.8 (a fifth
// cheaper), up to 1, up to 1.25 (a quarter dearer), above; None for a key
// not judged.  The median is in the middle of the scale: the two light
// marks hold the cheaper half of the judged characters, the two dark ones
// the dearer half.
enum class KeyMark : std::uint8_t { None, Cheap, Fair, Slow, Weak };
inline constexpr double FairFrom = 0.8;
inline constexpr double SlowFrom = 1.0;
inline constexpr double WeakFrom = 1.25;
[[nodiscard]] KeyMark MarkOf(std::optional<double> weakness);

// What the board draws.
struct KeyBoard {
  const std::array<practice::KeyTotals, practice::KeyCount>& chars;
  // The median cost of the board's keys (BoardMedianCostMs); none: no key
  // is judged.
  std::optional<double> medianMs;
  KeyboardLayout layout = KeyboardLayout::Jis;
  std::uint16_t pitch = 0;  // columns from one key to the next (BoardPitch)
  GlyphSet glyphs = GlyphSet::Ascii;
  bool colour = false;
  console::Language language = console::Language::Source;  // of the legend
};

// The median of the costs of the judged keys of layout's board, as their
// marks count them (a letter's key with its capital, a Shift key with the
// capitals it types, Enter and Space), so that the board's median key is 1
// and the marks split its keys as the legend says; nothing when no key is
// judged.
[[nodiscard]] std::optional<double> BoardMedianCostMs(
    const std::array<practice::KeyTotals, practice::KeyCount>& chars,
    KeyboardLayout layout);

// The rows of keys, the space bar's the last.
inline constexpr std::size_t BoardRows = 5;
// The widest pitch at which the board of layout fits width columns; the
// narrowest when none does.
[[nodiscard]] std::uint16_t BoardPitch(KeyboardLayout layout,
                                       std::uint16_t width);
// Writes row r (below BoardRows) of the board into line.
void BoardRow(const KeyBoard& keys, std::uint8_t r, ChartLine& line);
// Writes the line that tells what each mark means into line.
void BoardLegend(const KeyBoard& keys, ChartLine& line);

}  // namespace views
