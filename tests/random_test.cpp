// Tests of the random numbers and the start-up seed.
#include "text/random.hpp"

#include <gtest/gtest.h>

#include <array>

namespace {

using text::RandomState;

TEST(Random, SequencesFromKnownStates) {
  // The draw is part of the contract here, so a change to the generator's arithmetic fails even if
  // its output still looks random.
  struct Case {
    RandomState start;
    std::array<std::uint16_t, 5> first;
    // Tells how many entries of first are compared; the unlisted ones are zero, and zero is also a
    // real draw, as state 0 shows.
    std::size_t count;
  };
  const Case cases[] = {
      {text::InitialRandomState, {16838, 5758, 10113, 17515, 31051}, 5},
      {0, {0, 21468, 9988}, 3},
      {1200, {20879, 11791, 29800}, 3},
      {31199, {1744, 14972, 701}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    RandomState state = c.start;
    for (std::size_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(text::Random(state), c.first[i]) << "draw " << i;
    }
  }
}

// Starting with all bits set exposes any old bits left behind; the draw must match the first one
// of the 1200 row above.
TEST(Random, RandomizeKeepsOnlyTheSeed) {
  RandomState state = 0xFFFFFFFFu;
  text::Randomize(state, 1200);
  EXPECT_EQ(state, 1200u);
  EXPECT_EQ(text::Random(state), 20879);
}

TEST(Random, OutputStaysWithinFifteenBits) {
  RandomState state = 0x80000000u;
  for (int i = 0; i < 100000; ++i) ASSERT_LE(text::Random(state), 32767);
}

// The rows fit 1 + n * draw / 32768 rounded down: 13000 * 16384 / 32768 is 6500, giving 6501. The
// product outgrows 16 bits.
TEST(Random, RangeRuleAtItsEnds) {
  struct Case {
    std::uint16_t n, draw, expected;
  };
  const Case cases[] = {
      {29, 0, 1},    {29, 32767, 29},       {1, 0, 1},           {1, 32767, 1},
      {13000, 0, 1}, {13000, 32767, 13000}, {13000, 16384, 6501}};
  for (const Case& c : cases) {
    EXPECT_EQ(text::PickInRange(c.n, c.draw), c.expected)
        << c.n << " " << c.draw;
  }
}

// 23:59:59 gives 23 * 1200 + 59 * 60 + 59 = 31199. Times may share a seed, as 00:20:00 and
// 01:00:00 do.
TEST(Random, ClockSeedWeighsTheHourAt1200) {
  struct Case {
    std::uint16_t hour, minute, second, seed;
  };
  const Case cases[] = {
      {0, 20, 0, 1200}, {1, 0, 0, 1200}, {23, 59, 59, 31199}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    console::DateTime dt;
    dt.hour = c.hour;
    dt.minute = c.minute;
    dt.second = c.second;
    EXPECT_EQ(text::ClockSeed(dt), c.seed);
  }
}

}  // namespace
