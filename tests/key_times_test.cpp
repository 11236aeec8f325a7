// Tests of the figures of a practice's key times: the percentiles by the
// nearest rank, the hesitations, the consistency and the speed without the
// time lost.
#include "practice/key_times.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace {

practice::KeyTimes TimesOf(std::initializer_list<std::uint32_t> ms,
                           std::uint64_t lostMs = 0) {
  practice::KeyTimes t;
  for (const std::uint32_t m : ms) practice::CountKeyTime(t, m, 0);
  t.lostMs = lostMs;
  return t;
}

struct FiguresCase {
  std::initializer_list<std::uint32_t> ms;
  std::uint32_t median, p90;
  std::uint16_t hesitations;
};

TEST(KeyTimes, PercentilesAndHesitationsByTheNearestRank) {
  const FiguresCase cases[] = {
      // One key: every figure is its time.
      {{120}, 120, 120, 0},
      // Two: the median is the first (rank 1), the 90th the second.
      {{200, 100}, 100, 200, 0},
      // Ten, one of them a pause of more than 3 x the median.
      {{100, 110, 120, 130, 140, 150, 160, 170, 180, 700}, 140, 180, 1},
      // 3 x the median exactly is no hesitation; one more is.
      {{100, 100, 100, 300, 301}, 100, 301, 1},
      // Eleven: ranks 6 and 10.
      {{50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 1000}, 100, 140, 1},
  };
  for (const FiguresCase& c : cases) {
    SCOPED_TRACE(c.median);
    const std::optional<practice::KeyFigures> f =
        practice::FiguresOf(TimesOf(c.ms));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->medianMs, c.median);
    EXPECT_EQ(f->p90Ms, c.p90);
    EXPECT_EQ(f->hesitations, c.hesitations);
  }
}

TEST(KeyTimes, NoFiguresWithoutKeysOrForKeysFasterThanAPerson) {
  EXPECT_FALSE(practice::FiguresOf(practice::KeyTimes{}));
  // A median of 29 ms is pasted keys; 30 ms is typed.
  EXPECT_FALSE(practice::FiguresOf(TimesOf({29, 29, 500})));
  EXPECT_TRUE(practice::FiguresOf(TimesOf({30, 30, 500})));
}

TEST(KeyTimes, ConsistencyIsTheTanhMappingOfTheVariation) {
  // 100 x (1 - tanh(c + c^3/3 + c^5/5)) of the coefficient of variation c:
  // even keys 100; 100 and 300 ms (c = 0.5) 50.10; 100, 100, 100 and 500
  // (c = 0.866) 17.26.
  EXPECT_EQ(practice::FiguresOf(TimesOf({200, 200, 200}))->consistency, 100);
  EXPECT_EQ(practice::FiguresOf(TimesOf({100, 300}))->consistency, 50);
  EXPECT_EQ(practice::FiguresOf(TimesOf({100, 100, 100, 500}))->consistency,
            17);
  EXPECT_EQ(practice::ConsistencyOf(0.0), 100);
  EXPECT_EQ(practice::ConsistencyOf(10.0), 0);
}

TEST(KeyTimes, TheTableTakesAFullPracticeAndNoMore) {
  practice::KeyTimes t;
  for (std::size_t i = 0; i < practice::MaxPracticeKeys + 1; ++i) {
    practice::CountKeyTime(t, 100 + i, 1);
  }
  EXPECT_EQ(t.count, practice::MaxPracticeKeys);
  EXPECT_EQ(t.lostMs, practice::MaxPracticeKeys);
  // A time beyond 32 bits saturates.
  practice::KeyTimes big;
  practice::CountKeyTime(big, std::uint64_t{1} << 40, 0);
  EXPECT_EQ(big.intervalsMs[0], 0xFFFFFFFFu);
}

TEST(KeyTimes, SpeedWithoutTheTimeLost) {
  // 645 characters in 90 s are 430 a minute; without 4.5 s, 452.63.
  EXPECT_DOUBLE_EQ(*practice::SpeedWithout(645, 90000, 0), 430.0);
  EXPECT_NEAR(*practice::SpeedWithout(645, 90000, 4500), 452.6316, 1e-4);
  EXPECT_FALSE(practice::SpeedWithout(645, 90000, 90000));
}

}  // namespace
