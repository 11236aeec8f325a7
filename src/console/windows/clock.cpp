// console/windows/clock.cpp: the local date and time, from the system clock,
// the tick count, and a pause.
#include "console/clock.hpp"

#include <windows.h>

namespace console {

namespace {

// FILETIME counts 100 ns from 1601-01-01 UTC; the epoch is 11644473600 s
// after that.
constexpr std::int64_t TicksPerSecond = 10000000;
constexpr std::int64_t EpochSeconds = 11644473600;

DateTime FromSystemTime(const SYSTEMTIME& t) {
  return DateTime{.year = t.wYear,
                  .month = t.wMonth,
                  .day = t.wDay,
                  .hour = t.wHour,
                  .minute = t.wMinute,
                  .second = t.wSecond};
}

}  // namespace

DateTime LocalDateTime(std::int64_t secondsSinceEpoch) {
  const auto ticks = static_cast<std::uint64_t>(
      (secondsSinceEpoch + EpochSeconds) * TicksPerSecond);
  const FILETIME utc{.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu),
                     .dwHighDateTime = static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME universal{};
  SYSTEMTIME local{};
  if (!::FileTimeToSystemTime(&utc, &universal) ||
      !::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
    return DateTime{};
  }
  return FromSystemTime(local);
}

void GetDateTime(DateTime& dt) {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  dt = FromSystemTime(now);
}

std::uint64_t MonotonicMs() { return ::GetTickCount64(); }

void SleepMs(std::uint32_t ms) { ::Sleep(ms); }

}  // namespace console
