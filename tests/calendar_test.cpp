// Tests of the records' calendar: the minutes of real dates and times of
// the years 1980 to 2079, and their ISO 8601 text.
#include "records/calendar.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace {

struct Case {
  int year, month, day, hour, minute;
  std::optional<std::uint32_t> expected;
};

// Minutes counted by hand: a day is 1440, 1980 a leap year of 366 days,
// the hundred years 36525 days (25 leap years, 2000 among them).
constexpr Case Cases[] = {
    {1980, 1, 1, 0, 0, 0},
    {1980, 1, 1, 0, 1, 1},
    {1980, 1, 1, 23, 59, 1439},
    {1980, 1, 2, 0, 0, 1440},
    {1980, 2, 29, 0, 0, 59 * 1440},
    {1980, 3, 1, 0, 0, 60 * 1440},
    {1981, 1, 1, 0, 0, 366 * 1440},
    {2000, 2, 29, 12, 0, (7305 + 59) * 1440 + 720},
    {2079, 12, 31, 23, 59, 36525 * 1440 - 1},
    {1979, 12, 31, 23, 59, std::nullopt},
    {2080, 1, 1, 0, 0, std::nullopt},
    {1981, 2, 29, 0, 0, std::nullopt},
    {2001, 4, 31, 0, 0, std::nullopt},
    {1990, 0, 1, 0, 0, std::nullopt},
    {1990, 13, 1, 0, 0, std::nullopt},
    {1990, 1, 0, 0, 0, std::nullopt},
    {1990, 1, 1, 24, 0, std::nullopt},
    {1990, 1, 1, 0, 60, std::nullopt},
    {1990, 1, 1, -1, 0, std::nullopt},
};

TEST(Calendar, AMinuteIsCountedFromTheStartOf1980) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day
                                    << " " << c.hour << ":" << c.minute);
    EXPECT_EQ(records::MinuteOf(c.year, c.month, c.day, c.hour, c.minute),
              c.expected);
  }
}

std::string Iso(std::uint32_t minute, bool withTime) {
  std::array<char, records::IsoDateTimeSize> out{};
  return {out.data(), records::IsoDate(minute, withTime, out)};
}

TEST(Calendar, AMinuteIsWrittenInIso8601) {
  EXPECT_EQ(Iso(0, true), "1980-01-01T00:00");
  EXPECT_EQ(Iso(0, false), "1980-01-01");
  EXPECT_EQ(Iso(60 * 1440 - 1, true), "1980-02-29T23:59");
  EXPECT_EQ(Iso((7305 + 59) * 1440 + 720, true), "2000-02-29T12:00");
  EXPECT_EQ(Iso(36525 * 1440 - 1, false), "2079-12-31");
}

}  // namespace
