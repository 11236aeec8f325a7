// console/clock.hpp: the local date and time, a clock for intervals, and a
// pause.
#pragma once

#include <cstdint>

namespace console {

// A reading of the clock, to the second, in local time.
struct DateTime {
  std::uint16_t year = 0;    // four digits
  std::uint16_t month = 0;   // 1..12
  std::uint16_t day = 0;     // 1..31
  std::uint16_t hour = 0;    // 0..23
  std::uint16_t minute = 0;  // 0..59
  std::uint16_t second = 0;  // 0..59 (60 in a leap second)
};

// Reads the clock: the local date and time now.
void GetDateTime(DateTime& dt);

// The local date and time of secondsSinceEpoch (seconds since 1970-01-01
// UTC), in the time zone of the system.
[[nodiscard]] DateTime LocalDateTime(std::int64_t secondsSinceEpoch);

// Milliseconds since some moment in the past, on a clock that only moves
// forward whatever is done to the date and time: for how long something
// takes.  Safe to call from a signal handler.
[[nodiscard]] std::uint64_t MonotonicMs();

// Waits about ms milliseconds, or less when a signal comes meanwhile: a
// pause between two tries, never a measure.
void SleepMs(std::uint32_t ms);

// A stop of the program (Ctrl-Z, then fg): when it began and when the
// program went on, on both clocks.
struct Stop {
  DateTime stoppedAt{};
  DateTime continuedAt{};
  std::uint64_t stoppedAtMs = 0;  // MonotonicMs
  std::uint64_t continuedAtMs = 0;
};

}  // namespace console
