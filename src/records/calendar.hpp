// records/calendar.hpp: the minutes the records are dated in, and their
// dates as text.
//
// A record's date and time is a count of minutes since 1980-01-01 00:00 of
// the local time it was written in, within the years 1980 to 2079 that the
// log's two-digit years can name; days are those of the proleptic
// Gregorian calendar.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace records {

// The years a minute can be of: FirstYear to FirstYear + CalendarYears - 1.
inline constexpr int FirstYear = 1980;
inline constexpr int CalendarYears = 100;

// The minutes since 1980-01-01 00:00 of a real date and time of the years
// 1980 to 2079, as a record's minute; nothing for any other.
[[nodiscard]] std::optional<std::uint32_t> MinuteOf(int year, int month,
                                                    int day, int hour,
                                                    int minute);

// Writes a record's minute in ISO 8601 into out, the date alone
// (1993-05-17) or with the time (1993-05-17T14:03); returns the length.
inline constexpr std::size_t IsoDateTimeSize = 16;
[[nodiscard]] std::size_t IsoDate(std::uint32_t minute, bool withTime,
                                  std::span<char, IsoDateTimeSize> out);

}  // namespace records
