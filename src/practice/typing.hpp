// practice/typing.hpp: the totals of a typing practice.
//
// A practice is ten lines typed strictly: a key is taken only when it is
// the line's next character, and every other key counts as a miss.
#pragma once

#include <cstdint>

#include "console/clock.hpp"

namespace practice {

// Lines per practice.
inline constexpr int LineCount = 10;

struct PracticeTotals {
  std::uint16_t typedChars = 0;    // line lengths + 1 each: at most 10 * 128
  std::uint16_t missCount = 0;     // saturates at 0xFFFF rather than wrap
  std::uint16_t totalSeconds = 0;  // at most 10 * 3599: never wraps
};

// Counts a wrong key.
void CountMiss(PracticeTotals& totals);
// Counts a line of length characters, and the Enter that closes it.
void CountLine(PracticeTotals& totals, std::uint16_t length);
// Counts the time of a line, shown at start and closed at end.
void CountLineTime(PracticeTotals& totals, const console::DateTime& start,
                   const console::DateTime& end);

// A stop in the middle of a line (Ctrl-Z, then fg): counts the time of the
// line from start up to stoppedAt, or nothing when the stop began before
// start, then moves start on to continuedAt, from where the line's time goes
// on.  The time stopped is not the line's.
void CountTimeToStop(PracticeTotals& totals, console::DateTime& start,
                     const console::DateTime& stoppedAt,
                     const console::DateTime& continuedAt);

// Whole seconds from start to end, 0..3599, from their minutes and seconds
// only: a span is measured modulo one hour.
[[nodiscard]] std::uint16_t SecondsBetween(const console::DateTime& start,
                                           const console::DateTime& end);

}  // namespace practice
