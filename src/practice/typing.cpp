// practice/typing.cpp: the practice, one step for every key typed.
#include "practice/typing.hpp"

#include <algorithm>
#include <cassert>
#include <tuple>

#include "console/time_units.hpp"

namespace practice {

namespace {

constexpr std::uint16_t MaxMisses = 0xFFFF;

// True when a is an earlier reading of the clock than b.
bool Earlier(const console::DateTime& a, const console::DateTime& b) {
  // Tuples compare from the year down, so 10:59:59 comes before 11:00:00 although its minute and
  // second are larger.
  const auto fields = [](const console::DateTime& t) {
    return std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second);
  };
  return fields(a) < fields(b);
}

void CountMiss(PracticeTotals& totals) {
  // Wrapping to 0 would turn the worst miss rate into a perfect one.
  if (totals.missCount < MaxMisses) ++totals.missCount;
}

void CountLineTime(Practice& p, const console::DateTime& end) {
  // Runs from lineStart, so a stop must count its stretch before moving lineStart.
  p.totals.totalSeconds = static_cast<std::uint16_t>(
      p.totals.totalSeconds + SecondsBetween(p.lineStart, end));
}

// Milliseconds from since to at; none when at came first.
std::uint64_t MsSince(std::uint64_t since, std::uint64_t at) {
  return at > since ? at - since : 0;
}

// A reading of the clock since, taken before a stop, moved on past the
// time stopped (none of it counts from since, when the stop came first).
std::uint64_t PastStop(std::uint64_t since, const console::Stop& stop) {
  const std::uint64_t beforeMs = MsSince(since, stop.stoppedAtMs);
  return stop.continuedAtMs - std::min(beforeMs, stop.continuedAtMs);
}

// The character before the cursor: the line's start at its first.
KeyIndex Before(const Practice& p) {
  return p.cursor == 0
             ? LineStart
             : KeyIndexOf(static_cast<std::uint8_t>(p.line[p.cursor - 1u]));
}

}  // namespace

void StartLine(Practice& p, std::string_view line,
               const console::DateTime& shownAt, std::uint64_t shownAtMs) {
  assert(line.size() < p.line.size());
  p.line.fill('\0');
  std::copy(line.begin(), line.end(), p.line.begin());
  p.length = static_cast<std::uint16_t>(line.size());
  p.cursor = 0;
  p.totals.typedChars =
      static_cast<std::uint16_t>(p.totals.typedChars + p.length + 1);
  p.lineStart = shownAt;
  p.cursorSinceMs = shownAtMs;
  p.lineSinceMs = shownAtMs;
}

KeyOutcome TypeKey(Practice& p, const console::TimedKey& key) {
  const bool onCharacter = p.cursor < p.length;
  const auto dueChar = onCharacter ? static_cast<std::uint8_t>(p.line[p.cursor])
                                   : console::key::Enter;
  const KeyIndex due = KeyIndexOf(dueChar);
  if (onCharacter && key.key == console::key::Escape) {
    return KeyOutcome::Abandoned;
  }
  if (key.key != dueChar) {
    CountMiss(p.totals);
    CountWrongKey(p.keys, Before(p), due, key.key);
    if (!p.missedHere) p.missSinceMs = key.atMs;
    p.missedHere = true;
    return KeyOutcome::Miss;
  }
  const std::uint64_t intervalMs = MsSince(p.cursorSinceMs, key.atMs);
  CountRightKey(p.keys, Before(p), due, intervalMs);
  CountKeyTime(p.keys.times, intervalMs,
               p.missedHere
                   ? std::min(MsSince(p.missSinceMs, key.atMs), intervalMs)
                   : 0);
  p.missedHere = false;
  if (!onCharacter) {
    p.keys.practiceMs += MsSince(p.lineSinceMs, key.atMs);
    return KeyOutcome::LineClosed;
  }
  ++p.cursor;
  p.cursorSinceMs = key.atMs;
  return KeyOutcome::Echo;
}

void CloseLine(Practice& p, const console::DateTime& closedAt) {
  CountLineTime(p, closedAt);
}

void CountStop(Practice& p, const console::Stop& stop) {
  if (!Earlier(stop.stoppedAt, p.lineStart)) CountLineTime(p, stop.stoppedAt);
  p.lineStart = stop.continuedAt;
  p.keys.practiceMs += MsSince(p.lineSinceMs, stop.stoppedAtMs);
  p.lineSinceMs = stop.continuedAtMs;
  // The cursor's time at its character up to the stop (none when the stop
  // began before it came there) goes on from the continue, and so does the
  // time since its first wrong key.
  p.cursorSinceMs = PastStop(p.cursorSinceMs, stop);
  if (p.missedHere) p.missSinceMs = PastStop(p.missSinceMs, stop);
}

std::uint16_t SecondsBetween(const console::DateTime& start,
                             const console::DateTime& end) {
  int minutes = int{end.minute} - int{start.minute};
  int seconds = int{end.second} - int{start.second};
  if (seconds < 0) {
    seconds += static_cast<int>(console::SecondsPerMinute);
    --minutes;
  }
  if (minutes < 0) minutes += static_cast<int>(console::MinutesPerHour);
  return static_cast<std::uint16_t>(
      minutes * static_cast<int>(console::SecondsPerMinute) + seconds);
}

}  // namespace practice
