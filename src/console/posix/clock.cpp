// console/posix/clock.cpp: the local date and time, from the system clock,
// the system's monotonic clock, and a pause.
#include "console/clock.hpp"

#include <ctime>

#include "console/time_units.hpp"

namespace console {

namespace {

constexpr int TmYearBase = 1900;  // tm_year counts from 1900
constexpr int TmMonthBase = 1;    // tm_mon counts from 0
constexpr std::uint64_t NsPerMs = 1000000;

}  // namespace

DateTime LocalDateTime(std::int64_t secondsSinceEpoch) {
  const auto seconds = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  // The other fields are copied as they are; only year and month are shifted, so tm_year 126 with
  // tm_mon 0 gives year 2026, month 1.
  return DateTime{
      .year = static_cast<std::uint16_t>(local.tm_year + TmYearBase),
      .month = static_cast<std::uint16_t>(local.tm_mon + TmMonthBase),
      .day = static_cast<std::uint16_t>(local.tm_mday),
      .hour = static_cast<std::uint16_t>(local.tm_hour),
      .minute = static_cast<std::uint16_t>(local.tm_min),
      .second = static_cast<std::uint16_t>(local.tm_sec),
  };
}

// Counts from an arbitrary start, so only the difference between two results means anything;
// setting the system's date does not make it jump.
std::uint64_t MonotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // The seconds are widened before they are multiplied, and part milliseconds are dropped: 2 s and
  // 3999999 ns give 2003.
  return static_cast<std::uint64_t>(now.tv_sec) * MsPerSecond +
         static_cast<std::uint64_t>(now.tv_nsec) / NsPerMs;
}

void SleepMs(std::uint32_t ms) {
  // tv_nsec must stay below one second, hence the split: 1500 ms becomes 1 s and 500000000 ns.
  const timespec pause{
      .tv_sec = static_cast<std::time_t>(ms / MsPerSecond),
      .tv_nsec = static_cast<long>(ms % MsPerSecond * NsPerMs)};
  (void)::nanosleep(&pause, nullptr);
}

void GetDateTime(DateTime& dt) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  dt = LocalDateTime(now.tv_sec);
}

}  // namespace console
