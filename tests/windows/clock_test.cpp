// Tests of the Windows clock: a reading in local time, field by field.  The
// test runs in the time zone UTC (its TZ, which wine takes for the system's).
// GetDateTime is read under a fixed clock by the end-to-end tests.
#include "console/clock.hpp"

#include <gtest/gtest.h>

#include "clock_cases.hpp"

namespace {

TEST(Clock, TurnsSecondsIntoTheLocalDateAndTime) {
  testing_support::ExpectUtcReadings();
}

}  // namespace
