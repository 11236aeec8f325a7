// Tests of the evidence of a key's counts: the Wilson bounds of a rate, the
// spread of intervals from their squares, the bounds of a mean time and
// the verdict against a limit.  The expected figures were worked out apart
// from the program (z = 1.6449, one-sided 95 %).
#include "practice/evidence.hpp"

#include <gtest/gtest.h>

namespace {

using practice::Bounds;
using practice::KeyTotals;
using practice::Verdict;

constexpr double Close = 1e-6;

TEST(RateBounds, AreWilsonsScoreBounds) {
  struct Case {
    double events;
    double trials;
    Bounds expected;
  };
  const Case cases[] = {
      {0, 20, {0.0, 0.119164}},       {1, 20, {0.011234, 0.196013}},
      {5, 20, {0.127375, 0.432207}},  {20, 20, {0.880836, 1.0}},
      {3, 100, {0.012052, 0.072712}}, {0.4, 140, {0.000330, 0.024235}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.events * 1000 + c.trials);
    const Bounds b = practice::RateBounds(c.events, c.trials);
    EXPECT_NEAR(b.low, c.expected.low, Close);
    EXPECT_NEAR(b.high, c.expected.high, Close);
  }
}

TEST(SpreadMs, ComesFromTheSquaresOrHalfTheMean) {
  // Ten intervals of 100 ms and ten of 300: a standard deviation of
  // 102.5978 ms.
  const KeyTotals told{.hits = 20,
                       .ms = 4000,
                       .spreadHits = 20,
                       .spreadMs = 4000,
                       .squares = (10 * 100 * 100 + 10 * 300 * 300) / 100};
  EXPECT_NEAR(*practice::SpreadMs(told), 102.597835, Close);
  const Bounds b = *practice::MeanBounds(told);
  EXPECT_NEAR(b.low, 162.263406, Close);
  EXPECT_NEAR(b.high, 237.736594, Close);
  // Nine squares are too few: half the mean.
  const KeyTotals few{
      .hits = 9, .ms = 900, .spreadHits = 9, .spreadMs = 900, .squares = 900};
  EXPECT_DOUBLE_EQ(*practice::SpreadMs(few), 50.0);
  // None without a timed hit.
  EXPECT_FALSE(practice::SpreadMs({.hits = 3, .slow = 3}));
  EXPECT_FALSE(practice::MeanBounds({.misses = 4}));
}

TEST(Judge, TellsOverUnderOrUnsure) {
  struct Case {
    Bounds b;
    Verdict verdict;
  };
  // Against a limit of 10 and a bad figure of 20.
  const Case cases[] = {
      {{5, 20}, Verdict::Under},     {{10, 20}, Verdict::Under},
      {{10.001, 15}, Verdict::Over}, {{5, 20.001}, Verdict::Unsure},
      {{0, 100}, Verdict::Unsure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.b.low * 1000 + c.b.high);
    EXPECT_EQ(practice::Judge(c.b, 10, 20), c.verdict);
  }
}

}  // namespace
