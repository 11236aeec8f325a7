// Tests of the practice's totals and line timing.
#include "practice/typing.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>

namespace {

struct SpanCase {
  std::uint16_t fromHour, fromMinute, fromSecond;
  std::uint16_t toHour, toMinute, toSecond;
  std::uint16_t seconds;
};

console::DateTime At(std::uint16_t hour, std::uint16_t minute,
                     std::uint16_t second) {
  console::DateTime dt;
  dt.year = 1993;
  dt.month = 5;
  dt.day = 17;
  dt.hour = hour;
  dt.minute = minute;
  dt.second = second;
  return dt;
}

TEST(SecondsBetween, MeasuresMinutesAndSecondsModuloOneHour) {
  constexpr SpanCase cases[] = {
      {10, 0, 0, 10, 0, 0, 0},
      {10, 0, 0, 10, 0, 1, 1},
      {10, 5, 30, 10, 7, 10, 100},
      {10, 59, 50, 11, 0, 10, 20},  // across the hour
      {23, 59, 59, 0, 0, 0, 1},     // across midnight
      {10, 0, 5, 11, 1, 5, 60},     // 61 minutes count as one
      {10, 0, 0, 11, 0, 0, 0},      // a whole hour counts as nothing
      {10, 0, 0, 10, 59, 59, 3599},
      {12, 30, 45, 12, 30, 44, 3599},  // a clock set back a second
  };
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fromHour << ":" << c.fromMinute << ":"
                                    << c.fromSecond << " to " << c.toHour << ":"
                                    << c.toMinute << ":" << c.toSecond);
    EXPECT_EQ(
        practice::SecondsBetween(At(c.fromHour, c.fromMinute, c.fromSecond),
                                 At(c.toHour, c.toMinute, c.toSecond)),
        c.seconds);
  }
}

TEST(SecondsBetween, IgnoresTheDate) {
  const console::DateTime start = At(9, 0, 10);
  console::DateTime end = At(9, 0, 12);
  end.day = 18;
  end.month = 6;
  end.year = 1994;
  EXPECT_EQ(practice::SecondsBetween(start, end), 2);
}

TEST(PracticeTotals, CountLinesTheirEnterKeysTimesAndMisses) {
  practice::PracticeTotals totals;
  practice::CountLine(totals, 60);
  practice::CountLine(totals, 127);
  EXPECT_EQ(totals.typedChars, 189);  // each line and its Enter
  practice::CountLineTime(totals, At(10, 59, 50), At(11, 0, 10));
  practice::CountLineTime(totals, At(11, 0, 10), At(11, 1, 0));
  EXPECT_EQ(totals.totalSeconds, 70);
  for (int i = 0; i < 3; ++i) practice::CountMiss(totals);
  EXPECT_EQ(totals.missCount, 3);
  // Misses stop at 65535 rather than wrap round to a small count.
  totals.missCount = 65534;
  practice::CountMiss(totals);
  practice::CountMiss(totals);
  EXPECT_EQ(totals.missCount, 65535);
}

TEST(CountTimeToStop, CountsUpToTheStopAndGoesOnFromTheContinue) {
  struct Case {
    console::DateTime start, stoppedAt, continuedAt;
    std::uint16_t seconds;  // counted up to the stop
  };
  console::DateTime nextDay = At(0, 0, 1);
  nextDay.day = 18;
  console::DateTime yearBefore = At(9, 0, 30);
  yearBefore.year = 1992;
  const Case cases[] = {
      {At(9, 0, 0), At(9, 0, 12), At(9, 10, 0), 12},
      {At(9, 0, 0), At(9, 0, 0), At(9, 0, 5), 0},
      {At(9, 59, 50), At(10, 0, 5), At(10, 30, 0), 15},  // across the hour
      {At(23, 59, 58), nextDay, nextDay, 3},             // across midnight
      // A stop that began before the line did counts nothing.
      {At(9, 0, 10), At(9, 0, 9), At(9, 0, 12), 0},
      {At(9, 0, 10), At(8, 59, 59), At(9, 0, 12), 0},
      {At(9, 0, 10), yearBefore, At(9, 0, 12), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds);
    practice::PracticeTotals totals;
    totals.totalSeconds = 100;
    console::DateTime start = c.start;
    practice::CountTimeToStop(totals, start, c.stoppedAt, c.continuedAt);
    EXPECT_EQ(totals.totalSeconds, 100 + c.seconds);
    EXPECT_EQ(std::tie(start.year, start.month, start.day, start.hour,
                       start.minute, start.second),
              std::tie(c.continuedAt.year, c.continuedAt.month,
                       c.continuedAt.day, c.continuedAt.hour,
                       c.continuedAt.minute, c.continuedAt.second));
  }
}

}  // namespace
