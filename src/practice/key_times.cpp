// practice/key_times.cpp: the time from key to key in one practice.
#include "practice/key_times.hpp"

#include <algorithm>
#include <limits>
#include <span>

#include "console/real_math.hpp"
#include "console/time_units.hpp"

namespace practice {

namespace {

// Collects the time of each right key while a practice runs and turns the table into figures once
// it is over. CountKeyTime only appends, so it stays cheap between keys; FiguresOf does the
// sorting and summing later, on a copy. SpeedWithout stands apart from the table and works from
// totals alone.
constexpr double FullConsistency = 100.0;

// The time at rank ceil(n * percent / 100) of the n sorted times.
std::uint32_t AtRank(std::span<const std::uint32_t> sorted,
                     std::size_t percent) {
  constexpr std::size_t Whole = 100;
  // Adding Whole - 1 rounds the division up: for 5 times at 50 percent, (250 + 99) / 100 gives
  // rank 3, the middle one.
  const std::size_t rank = (sorted.size() * percent + Whole - 1) / Whole;
  return sorted[std::max<std::size_t>(rank, 1) - 1];
}

}  // namespace

void CountKeyTime(KeyTimes& times, std::uint64_t intervalMs,
                  std::uint64_t lostMs) {
  // A full table drops the key's lost time too, so lostMs covers the same keys as the intervals.
  if (times.count == times.intervalsMs.size()) return;
  constexpr std::uint64_t Most = std::numeric_limits<std::uint32_t>::max();
  times.intervalsMs[times.count++] =
      static_cast<std::uint32_t>(std::min(intervalMs, Most));
  times.lostMs += lostMs;
}

// The sum in cv is the start of the series of the inverse hyperbolic tangent, so for a small cv
// the result is close to 100 x (1 - cv): 0.5 gives 50. A large cv tends to 0 and never goes below
// it.
std::uint8_t ConsistencyOf(double cv) {
  const double c3 = cv * cv * cv;
  const double c5 = c3 * cv * cv;
  return static_cast<std::uint8_t>(console::RoundedWhole(
      FullConsistency *
      (1.0 - console::HyperbolicTangent(cv + c3 / 3.0 + c5 / 5.0))));
}

std::optional<KeyFigures> FiguresOf(const KeyTimes& times) {
  if (times.count == 0) return std::nullopt;
  std::array<std::uint32_t, MaxPracticeKeys> sorted = times.intervalsMs;
  // Only the filled part is sorted; the zeros after it would pull the median down.
  const auto keys = std::span(sorted).first(times.count);
  std::sort(keys.begin(), keys.end());
  constexpr std::size_t Median = 50;
  constexpr std::size_t Ninetieth = 90;
  KeyFigures f;
  f.medianMs = AtRank(keys, Median);
  if (f.medianMs < MinTypedMedianMs) return std::nullopt;
  f.p90Ms = AtRank(keys, Ninetieth);
  f.lostMs = times.lostMs;
  double sum = 0.0;
  for (const std::uint32_t ms : keys) sum += ms;
  const double mean = sum / static_cast<double>(keys.size());
  double squares = 0.0;
  for (const std::uint32_t ms : keys) squares += (ms - mean) * (ms - mean);
  const double sd =
      console::SquareRoot(squares / static_cast<double>(keys.size()));
  f.consistency = mean > 0.0 ? ConsistencyOf(sd / mean)
                             : static_cast<std::uint8_t>(FullConsistency);
  // Widened to 64 bits first, since three times a large median can overflow 32. With a median of
  // 150 ms, 451 ms counts and 450 does not.
  const std::uint64_t hesitation = std::uint64_t{f.medianMs} * HesitationFactor;
  f.hesitations = static_cast<std::uint16_t>(
      std::count_if(keys.begin(), keys.end(),
                    [&](std::uint32_t ms) { return ms > hesitation; }));
  return f;
}

std::optional<double> SpeedWithout(std::uint64_t typedChars,
                                   std::uint64_t practiceMs,
                                   std::uint64_t lostMs) {
  // Also keeps the unsigned subtraction below from wrapping and the divisor from being 0.
  if (lostMs >= practiceMs) return std::nullopt;
  return double{console::MsPerMinute} * static_cast<double>(typedChars) /
         static_cast<double>(practiceMs - lostMs);
}

}  // namespace practice
