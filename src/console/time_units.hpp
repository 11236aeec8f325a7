// console/time_units.hpp: the units of time that the program counts in.
//
// Every conversion between them goes through these, so that each number is
// written once.  They are unsigned: a count of units is never negative;
// arithmetic in reals takes them through double{}.
#pragma once

#include <cstdint>

namespace console {

inline constexpr std::uint32_t MsPerSecond = 1000;
inline constexpr std::uint32_t SecondsPerMinute = 60;
inline constexpr std::uint32_t MinutesPerHour = 60;
inline constexpr std::uint32_t HoursPerDay = 24;
inline constexpr std::uint32_t DaysPerWeek = 7;
inline constexpr std::uint32_t MsPerMinute = MsPerSecond * SecondsPerMinute;
inline constexpr std::uint32_t MinutesPerDay = MinutesPerHour * HoursPerDay;

}  // namespace console
