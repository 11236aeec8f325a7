// practice/typing.hpp: the practice, one step for every key typed.
//
// A practice is ten lines typed strictly: a key is taken only when it is
// the line's next character, then Enter closes the line; every other key
// counts as a miss, and ESC while the line's characters are typed abandons
// the practice.  Every key of a practice goes through TypeKey with the time
// it came, which keeps the line, the cursor, the totals, the time at which
// the cursor reached its character and what each key cost
// (practice/key_stats); the command reads the keys and the clock, and shows
// what the step says.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/clock.hpp"
#include "console/keys.hpp"
#include "console/text.hpp"
#include "practice/key_stats.hpp"

namespace practice {

// Lines per practice.
inline constexpr int LineCount = 10;

struct PracticeTotals {
  std::uint16_t typedChars = 0;    // line lengths + 1 each: at most 10 * 128
  std::uint16_t missCount = 0;     // saturates at 0xFFFF rather than wrap
  std::uint16_t totalSeconds = 0;  // at most 10 * 3599: never wraps
};

// A practice under way.  Zero-initialised: no line yet, and the totals 0.
struct Practice {
  console::Text line{};      // the line being typed, NUL-terminated
  std::uint16_t length = 0;  // its characters
  std::uint16_t cursor = 0;  // characters typed right so far, 0..length
  PracticeTotals totals;
  // Where the line's time runs from: when it was shown, or the last
  // come-back from a stop in it.  Whole seconds: the clock the totals are
  // made of.
  console::DateTime lineStart{};
  // When the cursor reached the character it stands at (MonotonicMs): when
  // the line was shown, for its first; the time of a stop left out.
  std::uint64_t cursorSinceMs = 0;
  // Where the line's time runs from on the same clock: when it was shown,
  // or the last come-back from a stop in it.
  std::uint64_t lineSinceMs = 0;
  // When the first wrong key came at the cursor's character, on the same
  // clock, the time of a stop left out; missedHere while there was one.
  std::uint64_t missSinceMs = 0;
  bool missedHere = false;
  // Every key of the practice: its time and the wrong keys before it, by
  // character and by pair, and the time of the lines.
  PracticeKeys keys;
};

// What the command does after a key.
enum class [[nodiscard]] KeyOutcome : std::uint8_t{
    Echo,        // the line's next character: show it; the cursor moved on
    Miss,        // any other key: counted
    LineClosed,  // Enter after the line's last character: the line is done
    Abandoned,   // ESC before the line's last character: nothing is kept
};

// Takes the next line (its characters: at most 127), just shown at
// shownAt, shownAtMs: counts it and its Enter.
void StartLine(Practice& p, std::string_view line,
               const console::DateTime& shownAt, std::uint64_t shownAtMs);
// One key of the line, as the keyboard gave it: counted in keys, the right
// key with the time since the cursor reached its character (none for a key
// that came before), a wrong one by the character due.
KeyOutcome TypeKey(Practice& p, const console::TimedKey& key);
// The line that TypeKey closed, read off the clock at closedAt: counts its
// time.
void CloseLine(Practice& p, const console::DateTime& closedAt);
// A stop in the middle of a line: counts the line's time up to the stop (or
// nothing when it began before the line did), and goes on from the
// continue; the time stopped is neither the line's nor the cursor's, on
// either clock.
void CountStop(Practice& p, const console::Stop& stop);

// Whole seconds from start to end, 0..3599, from their minutes and seconds
// only: a span is measured modulo one hour.
[[nodiscard]] std::uint16_t SecondsBetween(const console::DateTime& start,
                                           const console::DateTime& end);

}  // namespace practice
