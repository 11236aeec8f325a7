// records/goal_days.hpp: the days practised, from the key file's time of
// each day: the day of a date, its weekday, and the runs of days at a
// daily goal.
//
// Short practice every day teaches a keyboard sooner than long sessions
// now and then, so the program counts the days on which the learner
// practised at least the goal's minutes.  The goal is kept nowhere: only
// the time of each day's practices, which the key file holds, is read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "console/clock.hpp"

namespace records {

// The daily goal in minutes: 15 unless --goal says, 1 to a whole day.
inline constexpr std::uint16_t DefaultGoalMinutes = 15;
inline constexpr std::uint16_t MinGoalMinutes = 1;
inline constexpr std::uint16_t MaxGoalMinutes = 24 * 60;
// The minutes of a --goal argument: 1 to MaxGoalMinutes in decimal
// digits, without a leading zero; nothing for any other text.
[[nodiscard]] std::optional<std::uint16_t> GoalOfText(std::string_view text);

// The day of a date and time, in days since 1980-01-01 (day 0), as the key
// reader counts them; nothing outside 1980 to 2079.
[[nodiscard]] std::optional<std::uint32_t> DayOf(const console::DateTime& t);
// The weekday of a day: 0 for Monday to 6 for Sunday.
[[nodiscard]] std::uint32_t WeekdayOf(std::uint32_t day);
// The day of the month (1..31) of a day.
[[nodiscard]] int DayOfMonth(std::uint32_t day);

// A day reached the goal when its practices took at least its minutes.
[[nodiscard]] bool AtGoal(std::uint64_t dayMs, std::uint16_t goalMinutes);

struct GoalRuns {
  // The days at the goal in a row up to today, or up to yesterday while
  // today has not reached it yet.
  std::uint32_t current = 0;
  // The longest run of days at the goal (to today), and its last day; the
  // latest of equal runs.
  std::uint32_t longest = 0;
  std::uint32_t longestLastDay = 0;
};
// The runs of days at the goal of dayMs ([day]: the time practised that
// day, in ms) up to today; days after today do not count.
[[nodiscard]] GoalRuns RunsAtGoal(std::span<const std::uint32_t> dayMs,
                                  std::uint32_t today,
                                  std::uint16_t goalMinutes);

}  // namespace records
