// Tests of the days practised: the day of a date, its weekday, the goal's
// argument, and the runs of days at the goal across a month's and a year's
// end and a day missed.
#include "records/goal_days.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "records/key_reader.hpp"

namespace {

console::DateTime Date(std::uint16_t year, std::uint16_t month,
                       std::uint16_t day) {
  console::DateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = 23;
  t.minute = 59;
  return t;
}

std::uint32_t Day(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
  return records::DayOf(Date(year, month, day)).value();
}

TEST(Calendar, DaysAndWeekdaysOfDates) {
  EXPECT_EQ(Day(1980, 1, 1), 0u);
  EXPECT_EQ(Day(1980, 3, 1), 60u);  // a leap year
  EXPECT_EQ(Day(2079, 12, 31), records::MaxDays - 1);
  EXPECT_FALSE(records::DayOf(Date(2080, 1, 1)));
  EXPECT_FALSE(records::DayOf(Date(1979, 12, 31)));
  // 1980-01-01 was a Tuesday, 2027-01-04 a Monday, 2026-12-27 a Sunday.
  EXPECT_EQ(records::WeekdayOf(0), 1u);
  EXPECT_EQ(records::WeekdayOf(Day(2027, 1, 4)), 0u);
  EXPECT_EQ(records::WeekdayOf(Day(2026, 12, 27)), 6u);
  EXPECT_EQ(records::DayOfMonth(Day(2026, 12, 31)), 31);
  EXPECT_EQ(records::DayOfMonth(Day(2027, 1, 1)), 1);
}

TEST(Calendar, TheGoalTakesOneMinuteToADay) {
  EXPECT_EQ(records::GoalOfText("1"), 1);
  EXPECT_EQ(records::GoalOfText("15"), 15);
  EXPECT_EQ(records::GoalOfText("1440"), 1440);
  for (const char* refused :
       {"", "0", "1441", "015", "9999", "12a", "-5", " 5", "99999"}) {
    EXPECT_FALSE(records::GoalOfText(refused)) << refused;
  }
}

struct RunCase {
  const char* what;
  std::uint16_t todayYear, todayMonth, todayDay;
  std::uint32_t current, longest;
  std::uint16_t lastYear, lastMonth, lastDay;
};

TEST(Calendar, RunsOfDaysAtTheGoal) {
  // At the goal of 15 minutes: 2026-12-29 to 2027-01-02, across the year's
  // end, then a day missed (01-03: 14 minutes), then 01-04 and 01-05;
  // 2026-11-28 to 12-03, across a month's end, six days.
  auto days = std::make_unique<std::array<std::uint32_t, records::MaxDays>>();
  const auto practise = [&](std::uint32_t from, std::uint32_t to,
                            std::uint32_t minutes) {
    for (std::uint32_t d = from; d <= to; ++d) (*days)[d] = minutes * 60000;
  };
  practise(Day(2026, 11, 28), Day(2026, 12, 3), 15);
  practise(Day(2026, 12, 29), Day(2027, 1, 2), 20);
  practise(Day(2027, 1, 3), Day(2027, 1, 3), 14);
  practise(Day(2027, 1, 4), Day(2027, 1, 5), 30);
  const RunCase cases[] = {
      {"today at the goal", 2027, 1, 5, 2, 6, 2026, 12, 3},
      {"today still open: the run up to yesterday", 2027, 1, 6, 2, 6, 2026, 12,
       3},
      {"a day missed ends it", 2027, 1, 7, 0, 6, 2026, 12, 3},
      {"across the year's end", 2027, 1, 2, 5, 6, 2026, 12, 3},
      {"before the year's end", 2026, 12, 31, 3, 6, 2026, 12, 3},
      {"across the month's end", 2026, 12, 2, 5, 5, 2026, 12, 2},
      {"nothing yet", 2026, 11, 27, 0, 0, 1980, 1, 1},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    const records::GoalRuns runs = records::RunsAtGoal(
        *days, Day(c.todayYear, c.todayMonth, c.todayDay), 15);
    EXPECT_EQ(runs.current, c.current);
    EXPECT_EQ(runs.longest, c.longest);
    if (c.longest > 0) {
      EXPECT_EQ(runs.longestLastDay, Day(c.lastYear, c.lastMonth, c.lastDay));
    }
  }
  // With a goal of 14 minutes the day missed counts: eight days in a row.
  const records::GoalRuns lower =
      records::RunsAtGoal(*days, Day(2027, 1, 5), 14);
  EXPECT_EQ(lower.current, 8u);
  EXPECT_EQ(lower.longest, 8u);
}

}  // namespace
