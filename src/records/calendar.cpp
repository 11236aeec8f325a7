// records/calendar.cpp: the records' minutes and their dates as text.
#include "records/calendar.hpp"

#include <array>

#include "console/formatting.hpp"
#include "console/time_units.hpp"

namespace records {

namespace {

using console::HoursPerDay;
using console::MinutesPerDay;
using console::MinutesPerHour;

constexpr int MonthsPerYear = 12;

// Days from 1970-01-01 to y-m-d of the proleptic Gregorian calendar, and
// back (H. Hinnant's algorithms, for dates after 1970).
constexpr int DaysPerEra = 146097;  // 400 years
// The count runs from 0000-03-01, the start of an era of 400 years that begin in March; this is
// the distance from there to 1970-01-01.
constexpr int EraStartToEpoch = 719468;
constexpr int DaysFromCivil(int y, int m, int d) {
  // January and February go with the year before, so a leap day is the last day of its year and
  // shifts no month after it.
  y -= m <= 2 ? 1 : 0;
  // Division truncates towards zero, so the era is right only for years from 0 on.
  const int era = y / 400;
  const int yearOfEra = y - era * 400;
  // Five months from March make 153 days (31, 30, 31, 30, 31), which the rounding spreads. 1 May:
  // m - 3 is 2, (306 + 2) / 5 = 61, the days of March and April.
  const int dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int dayOfEra =
      yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * DaysPerEra + dayOfEra - EraStartToEpoch;
}
// 3652: ten years of 365 days and the leap days of 1972 and 1976.
constexpr int FirstDay = DaysFromCivil(FirstYear, 1, 1);

void CivilFromDays(int days, int& y, int& m, int& d) {
  days += EraStartToEpoch;
  const int era = days / DaysPerEra;
  const int dayOfEra = days - era * DaysPerEra;
  // Takes the leap days out before dividing by 365. The last term matters on an era's final day,
  // 146096: without it the year would come out as 400 instead of 399.
  const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 -
                         dayOfEra / (DaysPerEra - 1)) /
                        365;
  const int dayOfYear =
      dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // The inverse of the month formula above: day 61 gives (305 + 2) / 153 = 2, May, and then d = 61
  // - 61 + 1 = 1.
  const int shiftedMonth = (5 * dayOfYear + 2) / 153;  // March is 0
  d = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  m = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  y = yearOfEra + era * 400 + (m <= 2 ? 1 : 0);
}

bool IsLeapYear(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

constexpr std::array<int, MonthsPerYear> DaysOfMonth = {31, 28, 31, 30, 31, 30,
                                                        31, 31, 30, 31, 30, 31};
// m must be 1 to 12, as it indexes the table.
int DaysInMonth(int y, int m) {
  return m == 2 && IsLeapYear(y) ? 29
                                 : DaysOfMonth[static_cast<std::size_t>(m - 1)];
}

// The lowest places digits of value, zero-filled.
void PutDigits(char*& out, unsigned value, std::size_t places) {
  constexpr unsigned DecimalBase = 10;
  console::FixedDigits(value, DecimalBase, '0', std::span(out, places));
  out += places;
}

}  // namespace

std::optional<std::uint32_t> MinuteOf(int year, int month, int day, int hour,
                                      int minute) {
  // The month is tested before DaysInMonth is called, which would otherwise index outside its
  // table.
  if (year < FirstYear || year >= FirstYear + CalendarYears || month < 1 ||
      month > MonthsPerYear || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || static_cast<std::uint32_t>(hour) >= HoursPerDay ||
      minute < 0 || static_cast<std::uint32_t>(minute) >= MinutesPerHour) {
    return std::nullopt;
  }
  // Not negative, since years before FirstYear are refused above. 1980-01-02 01:05 gives 1 day, so
  // 1440 + 60 + 5 = 1505.
  const auto days =
      static_cast<std::uint32_t>(DaysFromCivil(year, month, day) - FirstDay);
  return days * MinutesPerDay +
         static_cast<std::uint32_t>(hour) * MinutesPerHour +
         static_cast<std::uint32_t>(minute);
}

std::size_t IsoDate(std::uint32_t minute, bool withTime,
                    std::span<char, IsoDateTimeSize> out) {
  int y = 0;
  int m = 0;
  int d = 0;
  CivilFromDays(FirstDay + static_cast<int>(minute / MinutesPerDay), y, m, d);
  char* at = out.data();
  PutDigits(at, static_cast<unsigned>(y), 4);
  *at++ = '-';
  PutDigits(at, static_cast<unsigned>(m), 2);
  *at++ = '-';
  PutDigits(at, static_cast<unsigned>(d), 2);
  if (withTime) {
    const std::uint32_t ofDay = minute % MinutesPerDay;
    *at++ = 'T';
    PutDigits(at, ofDay / MinutesPerHour, 2);
    *at++ = ':';
    PutDigits(at, ofDay % MinutesPerHour, 2);
  }
  // 10 for the date alone, 16 with the time; no NUL is added.
  return static_cast<std::size_t>(at - out.data());
}

}  // namespace records
