// views/key_chart.hpp: the key file's counts as a view, and as CSV.
//
// The view is a keyboard, row by row as the keys lie (JIS or US), each key
// marked by what it costs: its weakness (practice/key_stats) by a shade, a
// plain character, or a colour; then the weakest characters and pairs with
// their hits, miss rate, mean time and cost, the mean time of the weakest
// characters in the latest practices against all before, for the
// characters that practices made with focus favoured their mean time and
// miss rate in the first of those practices and in the latest, the most
// frequent wrong keys, and a summary.  A letter's key counts the small letter
// and the capital; a Shift key, the capitals typed with it (the one of the
// other hand), and on JIS the apostrophe, which is Shift and 7.
//
// Like the history's chart, the view is text, line by line (as segments,
// views/chart_line), and keeps to the width given: no line is wider.
// Below MinKeyChartWidth one line says there is no room for the keyboard,
// and the lists follow, at most MinKeyChartWidth wide.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "coach/lesson.hpp"
#include "console/language.hpp"
#include "practice/hands.hpp"
#include "practice/key_stats.hpp"
#include "records/key_reader.hpp"
#include "views/chart_line.hpp"
#include "views/key_figures.hpp"

namespace views {

inline constexpr std::uint16_t MinKeyChartWidth = 40;
// The weakest characters and pairs shown, and the wrong keys.
inline constexpr std::size_t ShownEntries = 10;

// A key's mark, by its weakness: up to 1 (the median without a miss), up
// to 1.25, up to 1.5, above; None for a key not judged.
enum class KeyMark : std::uint8_t { None, Cheap, Fair, Slow, Weak };
inline constexpr double FairFrom = 1.0;
inline constexpr double SlowFrom = 1.25;
inline constexpr double WeakFrom = 1.5;
[[nodiscard]] KeyMark MarkOf(std::optional<double> weakness);

// What a line of the view shows; row counts rows from the top of its part.
enum class KeyChartLineKind : std::uint8_t {
  Blank,
  NeedsWidth,
  BoardTitle,
  BoardRow,
  Legend,
  Unjudged,
  WeakCharsTitle,
  WeakPairsTitle,
  TableHead,  // row 0: the characters' table, 1: the pairs'
  CharRow,
  PairRow,
  NoneJudged,
  NoPairJudged,
  RecentTitle,
  RecentRow,
  FocusTitle,
  FocusOrder,
  FocusRow,
  WrongTitle,
  WrongRow,
  Practices,
  Dates,
  Time,  // the time practised
  Speed,
  Wpm,  // under the speed: the same in words of five characters
  Skipped,
  LessonTitle,  // a lesson's letters, and the next to come
  LessonDay,    // a day and the letters that came into the lesson on it
  Figures,      // a row of what the keys' times tell (views/key_figures)
};
struct KeyChartLinePlan {
  KeyChartLineKind kind = KeyChartLineKind::Blank;
  std::uint8_t row = 0;
};
inline constexpr std::size_t MaxKeyChartLines = 110 + MaxFigureLines + 1;

// The columns of a table of the weakest: the key's name, then hits, miss
// rate, mean time and cost, as many as the width holds.
inline constexpr std::size_t TableValues = 4;
struct TableColumns {
  std::uint16_t name = 0;  // the widest name, or its head
  std::array<std::uint16_t, TableValues> values{};
  std::uint8_t valuesShown = 0;
};

// One entry shown: a character, a pair (before * KeyCount + due) or a
// wrong key (due * 256 + typed), with its counts and cost.
struct ShownEntry {
  std::uint16_t index = 0;
  practice::KeyTotals counts;
  double weakness = 0;
};

// A character that practices made with focus favoured: how many did, and
// its counts in the first of them and in the latest.
struct FocusedKey {
  practice::KeyIndex key = 0;
  std::uint64_t practices = 0;
  practice::KeyTotals first;
  practice::KeyTotals latest;
};

struct KeyChart {
  std::uint16_t width = MinKeyChartWidth;
  GlyphSet glyphs = GlyphSet::Ascii;
  bool colour = false;
  practice::KeyboardLayout layout = practice::KeyboardLayout::Jis;
  console::Language language = console::Language::Source;  // of its texts
  std::uint16_t pitch = 0;  // columns from one key to the next
  std::optional<double> medianMs;
  std::array<practice::KeyTotals, practice::KeyCount> chars{};
  std::array<ShownEntry, ShownEntries> weakChars{};
  std::array<ShownEntry, ShownEntries> weakPairs{};
  std::array<ShownEntry, ShownEntries> wrong{};
  // The weakest characters' counts in the latest practices, and before.
  std::array<practice::KeyTotals, ShownEntries> recent{};
  std::array<practice::KeyTotals, ShownEntries> earlier{};
  std::size_t weakCharCount = 0;
  std::size_t weakPairCount = 0;
  std::size_t wrongCount = 0;
  // The characters favoured by focus practices, the most often favoured
  // first, and the widest of their names.
  std::array<FocusedKey, ShownEntries> focused{};
  std::size_t focusedCount = 0;
  std::uint16_t focusedName = 0;
  std::uint64_t focusPractices = 0;
  std::array<TableColumns, 2> tables{};  // the characters', the pairs'
  std::uint64_t practices = 0;
  std::uint64_t practiceMs = 0;
  std::uint64_t hits = 0;
  std::uint32_t firstMinute = 0;
  std::uint32_t lastMinute = 0;
  std::uint64_t skippedLines = 0;
  // With practices of a lesson (lessonPractices), the lesson as its lines
  // tell it, and its letters grouped by the day they came in: day
  // lessonDays[d] (days since 1980) brought lessonDayLetters[d] of them, in
  // their order.
  std::uint64_t lessonPractices = 0;
  coach::Lesson lesson{};
  std::array<std::uint32_t, text::LetterCount> lessonDays{};
  std::array<std::uint8_t, text::LetterCount> lessonDayLetters{};
  std::uint8_t lessonDayCount = 0;
  // What the keys' times tell, once practices typed at a terminal are in.
  KeyFigureView figures{};
  std::array<KeyChartLinePlan, MaxKeyChartLines> lines{};
  std::uint16_t lineCount = 0;
};

// Lays out the view of what reader has read, for width columns in glyphs,
// coloured when colour is set, with a keyboard of layout, its texts in
// language.
void PrepareKeyChart(const records::KeyReader& reader, std::uint16_t width,
                     GlyphSet glyphs, bool colour,
                     practice::KeyboardLayout layout,
                     console::Language language, KeyChart& chart);

// Writes line index (below chart.lineCount) of chart into line.
void RenderKeyChartLine(const KeyChart& chart, std::uint16_t index,
                        ChartLine& line);

// The CSV form of the counts summed over every practice: ASCII, a header,
// then one row per character and one per pair with counts, lines ended by
// CR LF.  key is the key's name (KeyName), a pair's two names joined by "+"
// ("t+h", "start+T"); mean_ms the mean time of the timed hits, rounded to
// the millisecond, empty when there are none.
inline constexpr std::string_view KeyCsvHeader =
    "kind,key,hits,misses,mean_ms\r\n";
inline constexpr std::size_t KeyCsvRowSize = 80;
// The rows: entry 1..KeyCount-1 the characters, then the pairs in the
// order (before, due).
inline constexpr std::size_t KeyCsvEntries =
    practice::KeyCount + practice::KeyCount * practice::KeyCount;
// Writes the row of entry into out; returns its length, 0 for an entry
// without counts.
[[nodiscard]] std::size_t KeyCsvRow(const records::KeyReader& reader,
                                    std::size_t entry,
                                    std::span<char, KeyCsvRowSize> out);

}  // namespace views
