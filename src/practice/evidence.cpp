// practice/evidence.cpp: what a key's counts show at a stated confidence.
#include "practice/evidence.hpp"

#include <algorithm>

#include "console/real_math.hpp"

namespace practice {

// Wilson's interval moves the centre towards one half and widens it for few trials, so 0 events
// still give a high bound above 0. For 2 events in 60 trials, p is 0.033 and the bounds come to
// about 0.011 and 0.096.
Bounds RateBounds(double events, double trials) {
  constexpr double Z2 = EvidenceZ * EvidenceZ;
  // With a prior's share added, events can be a fraction; the clamp keeps p * (1 - p) from going
  // negative under the root.
  const double p = std::clamp(events / trials, 0.0, 1.0);
  const double denominator = 1 + Z2 / trials;
  const double centre = p + Z2 / (2 * trials);
  const double margin =
      EvidenceZ *
      console::SquareRoot(p * (1 - p) / trials + Z2 / (4 * trials * trials));
  return {.low = std::max(0.0, (centre - margin) / denominator),
          .high = std::min(1.0, (centre + margin) / denominator)};
}

std::optional<double> SpreadMs(const KeyTotals& t) {
  const std::optional<double> mean = MeanMs(t);
  if (!mean) return std::nullopt;
  if (t.spreadHits < MinSpreadHits) return AssumedSpread * *mean;
  const auto n = static_cast<double>(t.spreadHits);
  const auto ms = static_cast<double>(t.spreadMs);
  // The sum of squared deviations is the sum of squares less ms * ms / n. The squares are kept in
  // units of SquareUnit, so rounding can push a tiny spread below 0, hence the max below.
  const double deviations =
      static_cast<double>(t.squares) * static_cast<double>(SquareUnit) -
      ms * ms / n;
  return console::SquareRoot(std::max(0.0, deviations) / (n - 1));
}

std::optional<Bounds> MeanBounds(const KeyTotals& t,
                                 std::optional<double> spreadMs) {
  const std::optional<double> mean = MeanMs(t);
  if (!mean) return std::nullopt;
  // SpreadMs is empty only when MeanMs is, which the return above has ruled out.
  const double spread = spreadMs ? *spreadMs : *SpreadMs(t);
  const double margin = EvidenceZ * spread /
                        console::SquareRoot(static_cast<double>(TimedHits(t)));
  return Bounds{.low = std::max(0.0, *mean - margin), .high = *mean + margin};
}

Verdict Judge(const Bounds& b, double limit, double badAt) {
  // Over is tested first: with limit 10 and badAt 15, bounds 11..14 are Over, 8..14 Under and
  // 8..16 Unsure.
  if (b.low > limit) return Verdict::Over;
  if (b.high <= badAt) return Verdict::Under;
  return Verdict::Unsure;
}

Bounds MissBounds(const KeyTotals& t, double priorRate, double priorHits) {
  return RateBounds(static_cast<double>(t.misses) + priorRate * priorHits,
                    static_cast<double>(t.hits) + priorHits);
}

std::optional<double> SureWeakness(const KeyTotals& t, double medianMs) {
  constexpr double TenthPerPercent = 10.0;
  const std::optional<Bounds> time = MeanBounds(t);
  if (!time || medianMs <= 0) return std::nullopt;
  const Bounds misses =
      RateBounds(static_cast<double>(t.misses), static_cast<double>(t.hits));
  return time->low / medianMs * (1.0 + TenthPerPercent * misses.low);
}

std::optional<double> SurePairSlowness(const KeyTotals& pair,
                                       const KeyTotals& own) {
  if (TimedHits(pair) < MinPairHits || TimedHits(own) <= TimedHits(pair)) {
    return std::nullopt;
  }
  // The guard above leaves rest at least one hit, so its mean exists.
  const KeyTotals rest{.hits = TimedHits(own) - TimedHits(pair),
                       .ms = own.ms - std::min(own.ms, pair.ms)};
  const double restMs = *MeanMs(rest);
  if (restMs <= 0 || *MeanMs(own) <= 0) return std::nullopt;
  // The character's relative spread is scaled to the pair's mean: 90 ms on a mean of 180 makes 150
  // ms for a pair averaging 300.
  const double spread = *SpreadMs(own) / *MeanMs(own) * *MeanMs(pair);
  return MeanBounds(pair, spread)->low / restMs;
}

}  // namespace practice
