// practice/typing.cpp: the totals of a typing practice.
#include "practice/typing.hpp"

#include <tuple>

namespace practice {

namespace {

constexpr int SecondsPerMinute = 60;
constexpr int MinutesPerHour = 60;
constexpr std::uint16_t MaxMisses = 0xFFFF;

// True when a is an earlier reading of the clock than b.
bool Earlier(const console::DateTime& a, const console::DateTime& b) {
  const auto fields = [](const console::DateTime& t) {
    return std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second);
  };
  return fields(a) < fields(b);
}

}  // namespace

void CountMiss(PracticeTotals& totals) {
  if (totals.missCount < MaxMisses) ++totals.missCount;
}

void CountLine(PracticeTotals& totals, std::uint16_t length) {
  totals.typedChars =
      static_cast<std::uint16_t>(totals.typedChars + length + 1);
}

void CountLineTime(PracticeTotals& totals, const console::DateTime& start,
                   const console::DateTime& end) {
  totals.totalSeconds = static_cast<std::uint16_t>(totals.totalSeconds +
                                                   SecondsBetween(start, end));
}

void CountTimeToStop(PracticeTotals& totals, console::DateTime& start,
                     const console::DateTime& stoppedAt,
                     const console::DateTime& continuedAt) {
  if (!Earlier(stoppedAt, start)) CountLineTime(totals, start, stoppedAt);
  start = continuedAt;
}

std::uint16_t SecondsBetween(const console::DateTime& start,
                             const console::DateTime& end) {
  int minutes = int{end.minute} - int{start.minute};
  int seconds = int{end.second} - int{start.second};
  if (seconds < 0) {
    seconds += SecondsPerMinute;
    --minutes;
  }
  if (minutes < 0) minutes += MinutesPerHour;
  return static_cast<std::uint16_t>(minutes * SecondsPerMinute + seconds);
}

}  // namespace practice
