// views/calendar_chart.hpp: the calendar of the days practised, as lines.
//
// The latest weeks, one column each, Monday at the top and the current
// week at the right, each day shaded by its minutes against the daily
// goal; above them the months where they begin, below them the key of the
// shades and the runs of days at the goal (records/calendar).  The lines
// fit the width given; a width below MinCalendarWidth is drawn at it.  In
// Ascii a day is ".", ":", "+" or "#"; in Blocks U+2508, U+2591, U+2592 or
// U+2588: none, up to half the goal, up to the goal, the goal or more.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "console/language.hpp"
#include "records/goal_days.hpp"
#include "views/chart_line.hpp"

namespace views {

inline constexpr std::uint16_t MinCalendarWidth = 40;
inline constexpr std::uint16_t MaxCalendarWidth = MaxLineColumns;
// Each week takes a blank and its day's glyph, after the weekday's two
// columns.
inline constexpr std::uint16_t WeekdayColumns = 2;
inline constexpr std::uint16_t WeekColumns = 2;
inline constexpr std::size_t MaxWeeks =
    (MaxCalendarWidth - WeekdayColumns) / WeekColumns;

enum class DayShade : std::uint8_t { None, ToHalf, ToGoal, AtGoal, Later };

enum class CalendarLineKind : std::uint8_t {
  Title,
  Months,
  Week,  // a weekday's row
  KeyLow,
  KeyHigh,
  CurrentRun,
  LongestRun,
};
inline constexpr std::size_t MaxCalendarLines = 13;

// Ready to be drawn line by line.  Large: keep it off the stack.
struct CalendarChart {
  std::uint16_t width = MinCalendarWidth;
  GlyphSet glyphs = GlyphSet::Ascii;
  console::Language language = console::Language::Source;
  std::uint16_t goalMinutes = records::DefaultGoalMinutes;
  std::uint16_t weeks = 0;
  std::uint32_t firstDay = 0;  // the Monday of the first week drawn
  // [week][weekday]: the shade of each day drawn.
  std::array<std::array<DayShade, 7>, MaxWeeks> shades{};
  records::GoalRuns runs;
  std::array<CalendarLineKind, MaxCalendarLines> lines{};
  std::array<std::uint8_t, MaxCalendarLines> row{};  // a Week's weekday
  std::uint16_t lineCount = 0;
};

// Lays out the calendar of dayMs ([day since 1980]: the time practised that
// day) up to today, for width columns in glyphs, its texts in language,
// against goalMinutes a day.
void PrepareCalendar(std::span<const std::uint32_t> dayMs, std::uint32_t today,
                     std::uint16_t goalMinutes, std::uint16_t width,
                     GlyphSet glyphs, console::Language language,
                     CalendarChart& chart);

// Writes line index (below chart.lineCount) of chart into line.
void RenderCalendarLine(const CalendarChart& chart, std::uint16_t index,
                        ChartLine& line);

}  // namespace views
