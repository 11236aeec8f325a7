// Tests of the practice results: speed, miss rate, score and comment, and
// the close of a practice.
#include "practice/scoring.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/messages.hpp"
#include "scratch_dir.hpp"

namespace {

using console::Cp932;

struct ResultCase {
  std::uint16_t typedChars;
  std::uint16_t missCount;
  std::uint16_t totalSeconds;
  double speed;
  double missRate;
  std::uint16_t score;
};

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
    EXPECT_DOUBLE_EQ(r.speed, c.speed);
    EXPECT_DOUBLE_EQ(r.missRate, c.missRate);
    EXPECT_EQ(r.score, c.score);
  }
}

struct CommentCase {
  std::uint16_t score;
  std::string_view comment;
};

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

constexpr console::DateTime At1993{1993, 5, 17, 14, 3, 27};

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
  std::uint16_t highScore = 0;
  records::LogSetting log{.enabled = false, .fileName = {}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    const practice::PracticeReport report =
        practice::ClosePractice(c.totals, At1993, highScore, log);
    EXPECT_EQ(report.logged, records::LogStatus::Ok);
    EXPECT_DOUBLE_EQ(report.results.speed, c.speed);
    EXPECT_DOUBLE_EQ(report.results.missRate, c.missRate);
    EXPECT_EQ(report.results.score, c.score);
    EXPECT_EQ(report.newBest, c.newBest);
    EXPECT_EQ(highScore, c.highScore);
    EXPECT_EQ(report.comment.source, c.comment);
  }
}

TEST(ClosePractice, AScoreOfNothingIsNeverANewBest) {
  std::uint16_t highScore = 0;
  records::LogSetting log{.enabled = false, .fileName = {}};
  const practice::PracticeReport report =
      practice::ClosePractice({650, 65, 130}, At1993, highScore, log);
  EXPECT_EQ(report.results.score, 0);
  EXPECT_FALSE(report.newBest);
  EXPECT_EQ(highScore, 0);
  EXPECT_EQ(report.comment.source,
            Cp932<"もうちょっと真面目にやってください (^_^;">);
}

// The log line goes to the log while it is on; a log that cannot be opened
// is told and switched off, and the results are the same.
TEST(ClosePractice, LogsTheResultsWhileTheLogIsOn) {
  const testing_support::ScratchDir dir("close");
  struct Case {
    const char* what;
    bool enabled;
    std::string name;
    records::LogStatus status;
    std::string_view logged;  // what pnt.log then holds
  };
  const Case cases[] = {
      {"on", true, dir.Path("pnt.log"), records::LogStatus::Ok,
       Cp932<"240 点, 300 文字/分, 2 %, 日付: 93-05-17 14:03\r\n">},
      {"off", false, dir.Path("pnt.log"), records::LogStatus::Ok, ""},
      {"not to be opened", true, dir.Path("missing/pnt.log"),
       records::LogStatus::NotOpened, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir.Path("pnt.log"));
    records::LogSetting log{.enabled = c.enabled,
                            .fileName = console::GivenName(c.name)};
    std::uint16_t highScore = 0;
    const practice::PracticeReport report =
        practice::ClosePractice({650, 13, 130}, At1993, highScore, log);
    EXPECT_EQ(report.logged, c.status);
    EXPECT_EQ(log.enabled, c.enabled && c.status == records::LogStatus::Ok);
    EXPECT_EQ(report.results.score, 240);
    EXPECT_TRUE(report.newBest);
    EXPECT_EQ(dir.Read("pnt.log"), c.logged);
  }
}

}  // namespace
