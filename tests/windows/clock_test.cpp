// Tests of the Windows clock: a reading in local time, field by field.  The
// test runs in the time zone UTC (its TZ, which wine takes for the system's).
// GetDateTime is read under a fixed clock by the end-to-end tests.
#include "console/clock.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(Clock, TurnsSecondsIntoTheLocalDateAndTime) {
  struct Case {
    std::int64_t seconds;  // since 1970-01-01 00:00:00 UTC
    console::DateTime local;
  };
  const Case cases[] = {
      {0, {1970, 1, 1, 0, 0, 0}},
      {737647407, {1993, 5, 17, 14, 3, 27}},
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

}  // namespace
