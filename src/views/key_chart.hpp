// views/key_chart.hpp: the key file's counts as a view, line by line.
//
// The view is the keyboard (views/key_board), then the tables of the
// weakest characters and pairs, their recent times, the focus characters
// and the wrong keys (views/key_tables), the lesson's letters by the day
// they came, and a summary.  This module finds what each part shows and
// lays the lines out; the parts draw them.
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
#include <string_view>

#include "coach/course.hpp"
#include "coach/lesson.hpp"
#include "console/language.hpp"
#include "practice/key_stats.hpp"
#include "records/key_reader.hpp"
#include "views/chart_line.hpp"
#include "views/key_board.hpp"
#include "views/key_figures.hpp"
#include "views/key_tables.hpp"

namespace views {

inline constexpr std::uint16_t MinKeyChartWidth = 40;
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
  CourseTitle,  // the course's keys past the letters, and the next to come
  CourseDay,    // a day and the keys that came into the course on it
  CourseAhead,  // a stage's keys still to come
  Figures,      // a row of what the keys' times tell (views/key_figures)
};
struct KeyChartLinePlan {
  KeyChartLineKind kind = KeyChartLineKind::Blank;
  std::uint8_t row = 0;
};
inline constexpr std::size_t MaxKeyChartLines =
    110 + MaxFigureLines + 1 + 2 + records::MaxCourseKeys + coach::StageCount;

struct KeyChart {
  std::uint16_t width = MinKeyChartWidth;
  GlyphSet glyphs = GlyphSet::Ascii;
  bool colour = false;
  KeyboardLayout layout = KeyboardLayout::Jis;
  console::Language language = console::Language::Source;  // of its texts
  std::uint16_t pitch = 0;              // columns from one key to the next
  std::optional<double> medianMs;       // of the characters (MedianCostMs)
  std::optional<double> boardMedianMs;  // of the board's keys
  KeyTables tables;  // the weakest, the focus characters, the wrong keys
  std::array<practice::KeyTotals, practice::KeyCount> chars{};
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
  // With practices of the course past the letters (coursePractices): its
  // keys in the order they came in, grouped alike by day, and the keys
  // still to come as its latest line told them, by stage.
  std::uint64_t coursePractices = 0;
  records::CourseKeys courseKeys{};
  records::CourseKeys courseAhead{};
  std::array<std::uint32_t, records::MaxCourseKeys> courseDays{};
  std::array<std::uint8_t, records::MaxCourseKeys> courseDayKeys{};
  std::uint8_t courseDayCount = 0;
  std::array<KeyChartLinePlan, MaxKeyChartLines> lines{};
  std::uint16_t lineCount = 0;
  // What the keys' times tell, once practices typed at a terminal are in.
  KeyFigureView figures{};
};

// Lays out the view of what reader has read, for width columns in glyphs,
// coloured when colour is set, with a keyboard of layout, its texts in
// language.
void PrepareKeyChart(const records::KeyReader& reader, std::uint16_t width,
                     GlyphSet glyphs, bool colour, KeyboardLayout layout,
                     console::Language language, KeyChart& chart);

// Writes line index (below chart.lineCount) of chart into line.
void RenderKeyChartLine(const KeyChart& chart, std::uint16_t index,
                        ChartLine& line);

}  // namespace views
