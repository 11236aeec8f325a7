// Test helper: readings of the clock in the time zone UTC, for the clock's
// tests on every platform.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "console/clock.hpp"

namespace testing_support {

struct ClockCase {
  std::int64_t seconds;  // since 1970-01-01 00:00:00 UTC
  console::DateTime local;
};
inline constexpr ClockCase UtcClockCases[] = {
    {0, {1970, 1, 1, 0, 0, 0}},
    {737647407, {1993, 5, 17, 14, 3, 27}},
    {1073120700, {2004, 1, 3, 9, 5, 0}},
    // The last second of one month and the first of the next.
    {1709251199, {2024, 2, 29, 23, 59, 59}},
    {1709251200, {2024, 3, 1, 0, 0, 0}},
    {1798761599, {2026, 12, 31, 23, 59, 59}},
    {1798761600, {2027, 1, 1, 0, 0, 0}},
};

// Checks LocalDateTime against every case, field by field; the time zone
// must be UTC.
inline void ExpectUtcReadings() {
  for (const ClockCase& c : UtcClockCases) {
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

}  // namespace testing_support
