// practice/typing.cpp: the practice, one step for every key typed.
#include "practice/typing.hpp"

#include <algorithm>
#include <cassert>
#include <tuple>

namespace practice {

namespace {

constexpr int SecondsPerMinute = 60;
constexpr int MinutesPerHour = 60;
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

}  // namespace

void StartLine(Practice& p, std::string_view line,
               const console::DateTime& shownAt, std::uint64_t shownAtMs) {
  assert(line.size() < p.line.size());
  // Clears what a longer line before left behind, and supplies the NUL.
  p.line.fill('\0');
  std::copy(line.begin(), line.end(), p.line.begin());
  p.length = static_cast<std::uint16_t>(line.size());
  p.cursor = 0;
  // Counted in full before any key comes: a line of 40 characters adds 41.
  p.totals.typedChars =
      static_cast<std::uint16_t>(p.totals.typedChars + p.length + 1);
  p.lineStart = shownAt;
  p.cursorSinceMs = shownAtMs;
}

KeyOutcome TypeKey(Practice& p, const console::TimedKey& key) {
  // ESC abandons only in this branch; once just Enter is due, it is a miss.
  if (p.cursor < p.length) {
    if (key.key == console::key::Escape) return KeyOutcome::Abandoned;
    if (key.key == static_cast<std::uint8_t>(p.line[p.cursor])) {
      ++p.cursor;
      p.cursorSinceMs = key.atMs;
      return KeyOutcome::Echo;
    }
  } else if (key.key == console::key::Enter) {
    return KeyOutcome::LineClosed;
  }
  // A miss leaves cursor and cursorSinceMs alone, so the wait for the right key includes the wrong
  // ones.
  CountMiss(p.totals);
  return KeyOutcome::Miss;
}

void CloseLine(Practice& p, const console::DateTime& closedAt) {
  CountLineTime(p, closedAt);
}

void CountStop(Practice& p, const console::Stop& stop) {
  // Without this test, a stop 2 seconds before lineStart would count as 3598 seconds.
  if (!Earlier(stop.stoppedAt, p.lineStart)) CountLineTime(p, stop.stoppedAt);
  p.lineStart = stop.continuedAt;
  // The cursor's time at its character up to the stop (none when the stop
  // began before it came there) goes on from the continue.
  const std::uint64_t beforeMs = stop.stoppedAtMs > p.cursorSinceMs
                                     ? stop.stoppedAtMs - p.cursorSinceMs
                                     : 0;
  // Reached at 5000, stopped at 5800, continued at 9000: becomes 8200, keeping the 800 ms already
  // spent. The min keeps the unsigned difference from wrapping.
  p.cursorSinceMs = stop.continuedAtMs - std::min(beforeMs, stop.continuedAtMs);
}

std::uint16_t SecondsBetween(const console::DateTime& start,
                             const console::DateTime& end) {
  int minutes = int{end.minute} - int{start.minute};
  int seconds = int{end.second} - int{start.second};
  if (seconds < 0) {
    seconds += SecondsPerMinute;
    --minutes;
  }
  // From 10:59:50 to 11:00:05, the borrow gives -60 minutes and 15 seconds; adding the hour leaves
  // 15.
  if (minutes < 0) minutes += MinutesPerHour;
  return static_cast<std::uint16_t>(minutes * SecondsPerMinute + seconds);
}

}  // namespace practice
