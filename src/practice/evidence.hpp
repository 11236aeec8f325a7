// practice/evidence.hpp: what a key's counts show, and what they do not, at
// a stated confidence.
//
// A mean time or a miss rate of a few dozen keys is a rough figure: a
// typist's intervals spread by about half their mean, and a true rate of
// 1 in 100 gives 2 misses in 60 keys one time in eight.  A rule that takes
// the figure as it stands holds back a key that was typed well but was
// unlucky, and passes one that was lucky.  So the lessons and the focus
// judge by bounds instead: a key is over a limit only when even the low
// bound of its figure is over it, and under only when the high bound is.
// The bounds are one-sided at 95 %: of the keys truly at a bound, one in
// twenty is judged past it at a look.
#pragma once

#include <cstdint>
#include <optional>

#include "practice/key_stats.hpp"

namespace practice {

// The normal quantile of the one-sided confidence, 95 %.
inline constexpr double EvidenceZ = 1.6449;

// A figure's bounds.
struct Bounds {
  double low = 0;
  double high = 0;
};

// The Wilson score bounds of a rate of events in trials (trials > 0;
// either may be fractional, for counts that hold a prior's share).
[[nodiscard]] Bounds RateBounds(double events, double trials);

// The spread of a key's timed intervals (their standard deviation, in ms):
// from the squares of at least MinSpreadHits of them, where the key file
// holds them; else AssumedSpread of the mean.  Nothing without a timed hit.
inline constexpr std::uint64_t MinSpreadHits = 10;
inline constexpr double AssumedSpread = 0.5;
[[nodiscard]] std::optional<double> SpreadMs(const KeyTotals& t);

// The bounds of a key's mean time in ms, from its spread over the root of
// its timed hits; with spreadMs given, that spread instead of its own.
// Nothing without a timed hit.
[[nodiscard]] std::optional<Bounds> MeanBounds(
    const KeyTotals& t, std::optional<double> spreadMs = std::nullopt);

// What the evidence says of a figure against a limit, with a limit of
// its own beyond which a figure is bad.
enum class Verdict : std::uint8_t {
  Under,   // at most the limit, and surely short of the bad one
  Over,    // surely over the limit
  Unsure,  // neither: more keys are needed
};
[[nodiscard]] Verdict Judge(const Bounds& b, double limit, double badAt);

// The miss rate's bounds of a key, its counts joined by priorHits more
// hits at priorRate: what the learner's other keys say of a key of few
// hits.
[[nodiscard]] Bounds MissBounds(const KeyTotals& t, double priorRate,
                                double priorHits);

// How weak a key surely is: its Weakness (practice/key_stats) from the
// low bounds of its mean time and of its miss rate.  Nothing without a
// timed hit, or for a median of 0.
[[nodiscard]] std::optional<double> SureWeakness(const KeyTotals& t,
                                                 double medianMs);

// How much slower a pair surely is than its character's other pairs: the
// low bound of its mean time, spread as its character's keys are, against
// the mean of the character's hits after any other character.  Nothing
// for a pair of fewer than MinPairHits timed hits, or a character with no
// other timed hit.
inline constexpr std::uint64_t MinPairHits = 10;
[[nodiscard]] std::optional<double> SurePairSlowness(const KeyTotals& pair,
                                                     const KeyTotals& own);

}  // namespace practice
