// Tests of the clock: a reading in local time, field by field, and the
// monotonic clock.
#include "console/clock.hpp"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>

#include "clock_cases.hpp"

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
  testing_support::ExpectUtcReadings();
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
