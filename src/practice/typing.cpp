// practice/typing.cpp: the totals of a typing practice.
#include "practice/typing.hpp"

namespace practice {

namespace {

constexpr int SecondsPerMinute = 60;
constexpr int MinutesPerHour = 60;
constexpr std::uint16_t MaxMisses = 0xFFFF;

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
