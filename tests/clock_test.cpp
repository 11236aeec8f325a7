// Tests of the clock: a reading in local time, field by field, and the
// monotonic clock.
#include "console/clock.hpp"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>

namespace {

// The clock's conversion in a fixed time zone, the test's own.
class Clock : public testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
};

TEST_F(Clock, TurnsSecondsIntoTheLocalDateAndTime) {
  struct Case {
    std::int64_t seconds;  // since 1970-01-01 00:00:00 UTC
    console::DateTime local;
  };
  const Case cases[] = {
      {0, {1970, 1, 1, 0, 0, 0}},
      {737647407, {1993, 5, 17, 14, 3, 27}},
      {1073120700, {2004, 1, 3, 9, 5, 0}},
      // The last second of one month and the first of the next.
      {1709251199, {2024, 2, 29, 23, 59, 59}},
      {1709251200, {2024, 3, 1, 0, 0, 0}},
      {1798761599, {2026, 12, 31, 23, 59, 59}},
      {1798761600, {2027, 1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const console::DateTime dt = console::LocalDateTime(c.seconds);
    EXPECT_EQ(dt.year, c.local.year);
    EXPECT_EQ(dt.month, c.local.month);
    EXPECT_EQ(dt.day, c.local.day);
    EXPECT_EQ(dt.hour, c.local.hour);
    EXPECT_EQ(dt.minute, c.local.minute);
    EXPECT_EQ(dt.second, c.local.second);
  }
}

TEST_F(Clock, TakesTheTimeZoneOfTheSystem) {
  ::setenv("TZ", "JST-9", 1);
  ::tzset();
  const console::DateTime tokyo = console::LocalDateTime(737647407);
  EXPECT_EQ(tokyo.day, 17);
  EXPECT_EQ(tokyo.hour, 23);
  EXPECT_EQ(tokyo.minute, 3);
}

// The monotonic clock moves on by at least the time slept, in milliseconds.
TEST(MonotonicClock, MovesOnByTheTimeThatPasses) {
  for (const long sleptMs : {0L, 1L, 30L}) {
    SCOPED_TRACE(sleptMs);
    const std::uint64_t before = console::MonotonicMs();
    const timespec pause{.tv_sec = 0, .tv_nsec = sleptMs * 1000000L};
    ASSERT_EQ(::nanosleep(&pause, nullptr), 0);
    const std::uint64_t after = console::MonotonicMs();
    EXPECT_GE(after, before + static_cast<std::uint64_t>(sleptMs));
  }
}

}  // namespace
