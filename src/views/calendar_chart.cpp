// views/calendar_chart.cpp: the calendar of the days practised.
#include "views/calendar_chart.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "console/messages.hpp"
#include "console/time_units.hpp"
#include "console/translations.hpp"
#include "records/calendar.hpp"

namespace views {

namespace {

namespace msg = console::msg;

using console::DaysPerWeek;
constexpr std::size_t MonthLabelSize = 7;  // YYYY-MM

struct ShadeGlyphs {
  std::array<std::string_view, 4> shade;  // by DayShade, but Later
};
constexpr ShadeGlyphs AsciiShades = {{".", ":", "+", "#"}};
constexpr ShadeGlyphs BlockShades = {
    {"\xE2\x94\x88", "\xE2\x96\x91", "\xE2\x96\x92", "\xE2\x96\x88"}};

// The shade indexes the four glyphs directly, with no check, so it must not be Later: Week ends
// its row before such a day, and KeyEntry is only given the other four.
std::string_view GlyphOf(const CalendarChart& chart, DayShade shade) {
  const ShadeGlyphs& g =
      chart.glyphs == GlyphSet::Blocks ? BlockShades : AsciiShades;
  return g.shade[static_cast<std::size_t>(shade)];
}

// Exactly half the goal still counts as ToHalf, and exactly the goal as AtGoal: with a goal of 15
// minutes, 450000 ms gives ToHalf, 450001 ToGoal and 900000 AtGoal. With a goal of 0, a day with
// no time stays None and any other is AtGoal.
DayShade ShadeOf(std::uint32_t ms, std::uint16_t goalMinutes) {
  const std::uint64_t goalMs =
      std::uint64_t{goalMinutes} * console::MsPerMinute;
  if (ms == 0) return DayShade::None;
  // Doubled in 64 bits, as twice a large 32-bit count would wrap and look like less than half.
  if (std::uint64_t{ms} * 2 <= goalMs) return DayShade::ToHalf;
  return ms < goalMs ? DayShade::ToGoal : DayShade::AtGoal;
}

void Label(const CalendarChart& chart, ChartLine& line,
           console::DialogueText text) {
  Label(line, console::Translate(chart.language, text.source));
}

// The largest 64-bit value has 20 digits, so the buffer always holds it and the error code of
// to_chars need not be read.
void Number(ChartLine& line, std::uint64_t value) {
  std::array<char, 24> text{};
  const auto end = std::to_chars(text.begin(), text.end(), value).ptr;
  Label(line, std::string_view(text.data(),
                               static_cast<std::size_t>(end - text.begin())));
}

// IsoDate is given the day's first minute; size then cuts its text, to the month with
// MonthLabelSize or to the whole date with DateSize.
void Date(ChartLine& line, std::uint32_t day, std::size_t size) {
  std::array<char, records::IsoDateTimeSize> text{};
  static_cast<void>(
      records::IsoDate(day * console::MinutesPerDay, false, text));
  Label(line, std::string_view(text.data(), size));
}

constexpr std::size_t DateSize = 10;  // YYYY-MM-DD

// The months above the weeks: each where the week of its first day is,
// when the one before leaves room.
void Months(const CalendarChart& chart, ChartLine& line) {
  // Columns filled so far; 0 means no label yet, so the first one needs no blank before it.
  std::uint16_t written = 0;
  for (std::uint16_t w = 0; w < chart.weeks; ++w) {
    const std::uint32_t monday = chart.firstDay + w * DaysPerWeek;
    bool begins = false;
    for (std::uint32_t d = monday; d < monday + DaysPerWeek; ++d) {
      begins = begins || records::DayOfMonth(d) == 1;
    }
    // The + 1 passes over the blank that Week puts before each glyph, so the label starts above
    // the glyph itself.
    const auto at =
        static_cast<std::uint16_t>(WeekdayColumns + w * WeekColumns + 1);
    // A label and a blank after it, before the next.
    if (!begins || (written > 0 && at < written + 1) ||
        at + MonthLabelSize > chart.width) {
      // A label left out does not move written, so the next month is measured from the last label
      // really drawn.
      continue;
    }
    Blanks(line, at - written);
    // Named from the week's last day: when the 1st falls on a Thursday, the Monday still belongs
    // to the month before.
    Date(line, monday + DaysPerWeek - 1, MonthLabelSize);
    written = static_cast<std::uint16_t>(at + MonthLabelSize);
  }
}

void Week(const CalendarChart& chart, ChartLine& line, std::uint8_t weekday) {
  Label(chart, line, msg::Weekdays[weekday]);
  // Days to come are the last week's last: the row ends before them.
  for (std::uint16_t w = 0;
       w < chart.weeks && chart.shades[w][weekday] != DayShade::Later; ++w) {
    Append(line, SegmentKind::Glyphs, " ");
    Append(line, SegmentKind::Glyphs, GlyphOf(chart, chart.shades[w][weekday]));
  }
}

void KeyEntry(const CalendarChart& chart, ChartLine& line, DayShade shade,
              console::DialogueText text) {
  Append(line, SegmentKind::Glyphs, GlyphOf(chart, shade));
  Label(chart, line, text);
}

}  // namespace

// Works out everything that RenderCalendarLine reads, so it must run first, and again when the
// day, the times or the width change.
void PrepareCalendar(std::span<const std::uint32_t> dayMs, std::uint32_t today,
                     std::uint16_t goalMinutes, std::uint16_t width,
                     GlyphSet glyphs, console::Language language,
                     CalendarChart& chart) {
  chart.width = std::clamp(width, MinCalendarWidth, MaxCalendarWidth);
  chart.glyphs = glyphs;
  chart.language = language;
  chart.goalMinutes = goalMinutes;
  const std::uint32_t lastMonday = today - records::WeekdayOf(today);
  // The second limit keeps firstDay from wrapping below day 0: with lastMonday at 14 there are at
  // most 14 / 7 + 1 = 3 weeks, and firstDay is 0.
  chart.weeks = static_cast<std::uint16_t>(std::min<std::uint32_t>(
      static_cast<std::uint32_t>((chart.width - WeekdayColumns) / WeekColumns),
      lastMonday / DaysPerWeek + 1));
  chart.firstDay = lastMonday - (chart.weeks - 1u) * DaysPerWeek;
  for (std::uint16_t w = 0; w < chart.weeks; ++w) {
    for (std::uint32_t d = 0; d < DaysPerWeek; ++d) {
      const std::uint32_t day = chart.firstDay + w * DaysPerWeek + d;
      chart.shades[w][d] =
          day > today
              ? DayShade::Later
              : ShadeOf(day < dayMs.size() ? dayMs[day] : 0, goalMinutes);
    }
  }
  chart.runs = records::RunsAtGoal(dayMs, today, goalMinutes);
  chart.lineCount = 0;
  // The order of these calls is the order of the lines on screen; row matters to Week lines alone.
  const auto add = [&chart](CalendarLineKind kind, std::uint8_t row = 0) {
    chart.row[chart.lineCount] = row;
    chart.lines[chart.lineCount++] = kind;
  };
  add(CalendarLineKind::Title);
  add(CalendarLineKind::Months);
  for (std::uint8_t d = 0; d < DaysPerWeek; ++d) add(CalendarLineKind::Week, d);
  add(CalendarLineKind::KeyLow);
  add(CalendarLineKind::KeyHigh);
  add(CalendarLineKind::CurrentRun);
  // Without a run there is no last day to print, so the line is left out and lineCount is one
  // less.
  if (chart.runs.longest > 0) add(CalendarLineKind::LongestRun);
}

// The index must be below chart.lineCount, which is not checked here. The line is emptied first
// because the helpers only add to its end.
void RenderCalendarLine(const CalendarChart& chart, std::uint16_t index,
                        ChartLine& line) {
  line = {};
  switch (chart.lines[index]) {
  case CalendarLineKind::Title:
    Label(chart, line, msg::CalendarLead);
    Number(line, chart.goalMinutes);
    Label(chart, line, msg::MinutesUnit);
    Label(line, ")");
    break;
  case CalendarLineKind::Months: Months(chart, line); break;
  case CalendarLineKind::Week: Week(chart, line, chart.row[index]); break;
  case CalendarLineKind::KeyLow:
    KeyEntry(chart, line, DayShade::None, msg::CalendarNone);
    KeyEntry(chart, line, DayShade::ToHalf, msg::CalendarToHalf);
    break;
  case CalendarLineKind::KeyHigh:
    KeyEntry(chart, line, DayShade::ToGoal, msg::CalendarToGoal);
    KeyEntry(chart, line, DayShade::AtGoal, msg::CalendarAtGoal);
    break;
  case CalendarLineKind::CurrentRun:
    Label(chart, line, msg::CalendarRunLead);
    Number(line, chart.runs.current);
    Label(chart, line, msg::DaysUnit);
    break;
  case CalendarLineKind::LongestRun:
    Label(chart, line, msg::CalendarLongestLead);
    Number(line, chart.runs.longest);
    Label(chart, line, msg::DaysUnit);
    Label(chart, line, msg::CalendarLastLead);
    Date(line, chart.runs.longestLastDay, DateSize);
    Label(line, ")");
    break;
  }
}

}  // namespace views
