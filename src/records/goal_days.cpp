// records/goal_days.cpp: the days practised.
#include "records/goal_days.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "console/time_units.hpp"
#include "records/calendar.hpp"

namespace records {

namespace {

using console::DaysPerWeek;
using console::MinutesPerDay;
// 1980-01-01, day 0, was a Tuesday.
constexpr std::uint32_t WeekdayOfDayZero = 1;
// Enough for 1440, the minutes of a day, and few enough that the sum in GoalOfText cannot
// overflow.
constexpr std::size_t MaxGoalDigits = 4;

}  // namespace

std::optional<std::uint16_t> GoalOfText(std::string_view text) {
  if (text.empty() || text.size() > MaxGoalDigits || text[0] == '0') {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  // Four digits can still be too many minutes: "1441" gets this far and is refused.
  if (value < MinGoalMinutes || value > MaxGoalMinutes) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

std::optional<std::uint32_t> DayOf(const console::DateTime& t) {
  // Midnight stands in for the time, so a date's hour and minute have no bearing on the result.
  const std::optional<std::uint32_t> minute =
      MinuteOf(t.year, t.month, t.day, 0, 0);
  if (!minute) return std::nullopt;
  return *minute / MinutesPerDay;
}

std::uint32_t WeekdayOf(std::uint32_t day) {
  // Day 6, 1980-01-07: (6 + 1) % 7 = 0, a Monday.
  return (day + WeekdayOfDayZero) % DaysPerWeek;
}

// Reads the two day digits out of the ISO date: day 31 is written 1980-02-01 and gives 1.
int DayOfMonth(std::uint32_t day) {
  std::array<char, IsoDateTimeSize> text{};
  static_cast<void>(IsoDate(day * MinutesPerDay, false, text));
  constexpr std::size_t DayAt = 8;  // YYYY-MM-DD
  return (text[DayAt] - '0') * 10 + (text[DayAt + 1] - '0');
}

bool AtGoal(std::uint64_t dayMs, std::uint16_t goalMinutes) {
  return dayMs >= std::uint64_t{goalMinutes} * console::MsPerMinute;
}

// Example in minutes, goal 15, today 4: days of 20, 5, 16, 30 and 3 give a longest run of 2 ending
// on day 3, and a current run of 2, as today is still open.
GoalRuns RunsAtGoal(std::span<const std::uint32_t> dayMs, std::uint32_t today,
                    std::uint16_t goalMinutes) {
  GoalRuns runs;
  // Today itself is included, and days past the end of dayMs are not read.
  const std::size_t end = std::min<std::size_t>(dayMs.size(), today + 1u);
  std::uint32_t run = 0;
  for (std::size_t day = 0; day < end; ++day) {
    if (!AtGoal(dayMs[day], goalMinutes)) {
      run = 0;
      continue;
    }
    ++run;
    // Not just greater: an equal run that comes later takes over the last day.
    if (run >= runs.longest) {
      runs.longest = run;
      runs.longestLastDay = static_cast<std::uint32_t>(day);
    }
  }
  // A run up to yesterday goes on while today is still open.
  const bool todayAtGoal =
      today < dayMs.size() && AtGoal(dayMs[today], goalMinutes);
  if (todayAtGoal || today >= dayMs.size()) {
    runs.current = run;
  } else {
    // Today's miss has set run to 0, so the days are counted again, backwards from yesterday; day
    // 0 ends the walk before the index could go below it.
    std::uint32_t back = 0;
    for (std::uint32_t day = today;
         day > 0 && AtGoal(dayMs[day - 1], goalMinutes); --day) {
      ++back;
    }
    runs.current = back;
  }
  return runs;
}

}  // namespace records
