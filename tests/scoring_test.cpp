// Tests of the practice results: speed, miss rate, score and comment, and
// the close of a practice.
#include "practice/scoring.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "console/messages.hpp"

namespace {

using console::Cp932;

// Runs the scoring functions on tables of literal inputs and compares the outcome with expected
// values. ComputeResults and ChooseComment are each tested alone, then ClosePractice, which yields
// both the figures and the comment and also weighs the score against the best so far. Only the
// first ClosePractice test carries state from row to row, in its high score, so the order of its
// rows matters.
struct ResultCase {
  std::uint16_t typedChars;
  std::uint16_t missCount;
  std::uint16_t totalSeconds;
  double speed;
  double missRate;
  std::uint16_t score;
};

// The expected scores fit speed * (10 - missRate) / 10, cut to a whole number and held within 0 to
// 65535. For 650 characters, 13 misses and 130 s: 650 * 60 / 130 = 300 a minute, 100 * 13 / 650 =
// 2 %, and 300 * 8 / 10 = 240.
TEST(ComputeResults, FollowsTheWorkedValuesAndLimits) {
  constexpr ResultCase cases[] = {
      {650, 13, 130, 300.0, 2.0, 240},
      {700, 7, 140, 300.0, 1.0, 270},
      {620, 5, 93, 400.0, 500.0 / 620.0, 367},
      // Exactly 10 % of misses, and more, score nothing.
      {650, 65, 130, 300.0, 10.0, 0},
      {650, 200, 130, 300.0, 400.0 / 13.0, 0},
      // 240.99... is kept as 240: the fraction is dropped.
      {606, 12, 121, 36360.0 / 121.0, 1200.0 / 606.0, 240},
      {610, 0, 61, 600.0, 0.0, 600},
      // No whole second on the clock counts as one second.
      {600, 0, 0, 36000.0, 0.0, 36000},
      {600, 0, 1, 36000.0, 0.0, 36000},
      // A score beyond 16 bits is kept at the top.
      {1200, 0, 1, 72000.0, 0.0, 65535},
      {1093, 0, 1, 65580.0, 0.0, 65535},
      {1092, 0, 1, 65520.0, 0.0, 65520},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.typedChars << " chars, " << c.missCount
                                    << " misses, " << c.totalSeconds << " s");
    const practice::Results r =
        practice::ComputeResults(c.typedChars, c.missCount, c.totalSeconds);
    // Quotients such as 500 / 620 have no exact double, so the rates may differ by a few units in
    // the last place; the whole-number score must match exactly.
    EXPECT_DOUBLE_EQ(r.speed, c.speed);
    EXPECT_DOUBLE_EQ(r.missRate, c.missRate);
    EXPECT_EQ(r.score, c.score);
  }
}

struct CommentCase {
  std::uint16_t score;
  std::string_view comment;
};

// 381 and 400 share a comment while 380 and 401 have others, so that band runs from 381 to 400.
// The outer bands are wider: 401 and 65535 share one comment, 0 and 100 another.
TEST(ChooseComment, BandsAreTwentyPointsWideWithTheEdgeInTheLowerBand) {
  const CommentCase cases[] = {
      {65535, Cp932<"なにも言うことはない!　ｔｒｒ 500 点をめざせっ!!">},
      {401, Cp932<"なにも言うことはない!　ｔｒｒ 500 点をめざせっ!!">},
      {400, Cp932<"おしーい　400 点までもう一息!!">},
      {381, Cp932<"おしーい　400 点までもう一息!!">},
      {380, Cp932<"すごいぞー　400 点をめざせっ">},
      {360, Cp932<"がんばれー　400 点をめざせっ">},
      {340, Cp932<"がんばれ業界人! めざせ 400 点">},
      {301, Cp932<"おめでとう! これであなたも業界標準">},
      {300, Cp932<"ざんねん! もうすこしで 300 点!!">},
      {280, Cp932<"がんばれー　めざせ 300 点!!">},
      {260, Cp932<"ミスをなくそう! がんばってっ">},
      {240, Cp932<"めざせ 300 点　がんばれ!!">},
      {201, Cp932<"おめでとう! 200 点とっぱです!!">},
      {200, Cp932<"ざんねん! もうすこしで 200 点!!">},
      {180, Cp932<"初心に帰ってがんばろうねっ">},
      {160, Cp932<"ミスがおおすぎるみたい">},
      {140, Cp932<"やるきだそうねっ">},
      {120, Cp932<"とりあえず 100 点とっぱおめでとう">},
      {101, Cp932<"とりあえず 100 点とっぱおめでとう">},
      {100, Cp932<"もうちょっと真面目にやってください (^_^;">},
      {0, Cp932<"もうちょっと真面目にやってください (^_^;">},
  };
  for (const CommentCase& c : cases) {
    SCOPED_TRACE(c.score);
    EXPECT_EQ(practice::ChooseComment(c.score).source, c.comment);
  }
}

TEST(ClosePractice, TakesOnlyAStrictlyBetterScoreAsTheBest) {
  struct Case {
    practice::PracticeTotals totals;
    double speed;
    double missRate;
    std::uint16_t score;
    bool newBest;
    std::uint16_t highScore;  // after it
    std::string_view comment;
  };
  // One run throughout: each practice sees the best of those before.
  const Case cases[] = {
      {{650, 13, 130},
       300.0,
       2.0,
       240,
       true,
       240,
       Cp932<"めざせ 300 点　がんばれ!!">},
      // Equal to the best: not a new one.
      {{650, 13, 130},
       300.0,
       2.0,
       240,
       false,
       240,
       Cp932<"めざせ 300 点　がんばれ!!">},
      {{620, 5, 93},
       400.0,
       500.0 / 620.0,
       367,
       true,
       367,
       Cp932<"すごいぞー　400 点をめざせっ">},
      // Below the best: the best stays.
      {{700, 7, 140},
       300.0,
       1.0,
       270,
       false,
       367,
       Cp932<"がんばれー　めざせ 300 点!!">},
  };
  // Declared outside the loop because ClosePractice both reads and updates it. Over the four rows
  // it goes 0, 240, 240, 367, 367.
  std::uint16_t highScore = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    const practice::PracticeReport report =
        practice::ClosePractice(c.totals, highScore);
    EXPECT_DOUBLE_EQ(report.results.speed, c.speed);
    EXPECT_DOUBLE_EQ(report.results.missRate, c.missRate);
    EXPECT_EQ(report.results.score, c.score);
    EXPECT_EQ(report.newBest, c.newBest);
    EXPECT_EQ(highScore, c.highScore);
    EXPECT_EQ(report.comment.source, c.comment);
  }
}

// 65 misses in 650 are exactly 10 %, which scores 0. That only equals the starting best of 0, so
// even the first practice of a run sets no best.
TEST(ClosePractice, AScoreOfNothingIsNeverANewBest) {
  std::uint16_t highScore = 0;
  const practice::PracticeReport report =
      practice::ClosePractice({650, 65, 130}, highScore);
  EXPECT_EQ(report.results.score, 0);
  EXPECT_FALSE(report.newBest);
  EXPECT_EQ(highScore, 0);
  EXPECT_EQ(report.comment.source,
            Cp932<"もうちょっと真面目にやってください (^_^;">);
}

}  // namespace
