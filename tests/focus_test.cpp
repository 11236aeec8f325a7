// Tests of the weights that favour the learner's weakest characters and
// pairs, from hand-made sums of a key file.
#include "coach/focus.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "sample_models.hpp"

namespace {

using coach::FocusStatus;
using practice::KeyIndex;
using practice::KeyTotals;
using testing_support::CodeOf;

KeyIndex Ix(char c) {
  return practice::KeyIndexOf(static_cast<std::uint8_t>(c));
}

// hits right keys at meanMs each, with misses.
KeyTotals Typed(std::uint64_t hits, std::uint64_t meanMs,
                std::uint64_t misses = 0) {
  return {.hits = hits, .misses = misses, .slow = 0, .ms = hits * meanMs};
}

struct KeyData {
  std::array<KeyTotals, practice::KeyCount> chars{};
  std::unique_ptr<
      std::array<std::array<KeyTotals, practice::KeyCount>, practice::KeyCount>>
      pairs =
          std::make_unique<std::array<std::array<KeyTotals, practice::KeyCount>,
                                      practice::KeyCount>>();
  coach::Focus focus;
  FocusStatus Find() { return coach::FindFocus(chars, *pairs, focus); }
};

// The favoured codes as their characters, the weakest first.
std::string CodesOf(const coach::Focus& f) {
  std::string s;
  for (std::size_t i = 0; i < f.codeCount; ++i) {
    s += model::CodeToChar(f.codes[i]);
  }
  return s;
}

std::string PairsOf(const coach::Focus& f) {
  std::string s;
  for (std::size_t i = 0; i < f.pairCount; ++i) {
    if (!s.empty()) s += ',';
    s += model::CodeToChar(f.pairs[i].before);
    s += model::CodeToChar(f.pairs[i].code);
  }
  return s;
}

TEST(WeightOfWeakness, RisesFromFocusFromToFullFocusAt) {
  struct Case {
    double weakness;
    text::Weight weight;
  };
  const Case cases[] = {
      {0.5, 256},    {1.0, 256},
      {1.2499, 256}, {1.25, 704},  // 2.75 times
      {1.5, 1152},                 // 4.5 times
      {1.8, 1690},                 // 6.6 times, rounded
      {2.0, 2048},   {2.5, 2048},
      {1e9, 2048},   {std::numeric_limits<double>::quiet_NaN(), 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weakness);
    EXPECT_EQ(coach::WeightOfWeakness(c.weakness), c.weight);
  }
}

// Nine letters judged, six of them at 100 ms: the median is 100 ms.
void PlantLearner(KeyData& k) {
  for (const char c : std::string_view("aetonm"))
    k.chars[Ix(c)] = Typed(20, 100);
  k.chars[Ix('m')] = Typed(20, 100, 1);  // a miss in 20: weakness 1.5
  k.chars[Ix('d')] = Typed(20, 150);     // 1.5
  // c and C summed: 20 hits at 200 ms, weakness 2.
  k.chars[Ix('c')] = Typed(10, 100);
  k.chars[Ix('C')] = Typed(10, 300);
  k.chars[Ix('w')] = Typed(20, 130);  // 1.3, the fourth weakest
  k.chars[Ix('y')] = Typed(20, 120);  // 1.2, below FocusFrom
  k.chars[Ix('u')] = Typed(19, 400);  // not judged
  // Enter has no code: its cost neither counts nor moves the median.
  k.chars[practice::EnterKey] = Typed(50, 5000);
  auto& p = *k.pairs;
  // Into d, whose own cost is 1.5: from a line's start and after a space,
  // summed, 3 times the median, so twice d's own cost.
  p[practice::LineStart][Ix('d')] = Typed(10, 300);
  p[practice::SpaceKey][Ix('d')] = Typed(10, 300);
  p[Ix('e')][Ix('d')] = Typed(20, 150);              // no more than d costs
  p[Ix('o')][Ix('n')] = Typed(20, 180);              // 1.8 above a cost of 1
  p[Ix('a')][Ix('t')] = Typed(19, 900);              // not judged
  p[Ix('t')][practice::EnterKey] = Typed(40, 2000);  // Enter has no code
}

TEST(FindFocus, FavoursTheWeakestCodesAndPairsByTheirWeakness) {
  KeyData k;
  PlantLearner(k);
  ASSERT_EQ(k.Find(), FocusStatus::Favoured);
  EXPECT_EQ(CodesOf(k.focus), "cdm");
  EXPECT_EQ(PairsOf(k.focus), " d,on");
  const auto& w = k.focus.weights;
  EXPECT_EQ(w.ofCode[CodeOf('c')], 2048);
  EXPECT_EQ(w.ofCode[CodeOf('d')], 1152);
  EXPECT_EQ(w.ofCode[CodeOf('m')], 1152);
  EXPECT_EQ(w.ofPair[CodeOf(' ')][CodeOf('d')], 2048);
  EXPECT_EQ(w.ofPair[CodeOf('o')][CodeOf('n')], 1690);
  // Every other weight is left as Weights{} has it.
  for (const char c : std::string_view("abefghijklnopqrstuvwxyz '.")) {
    SCOPED_TRACE(c);
    EXPECT_EQ(w.ofCode[CodeOf(c)], 0);
  }
  EXPECT_EQ(w.ofPair[CodeOf('e')][CodeOf('d')], 0);
  EXPECT_EQ(w.ofPair[CodeOf('a')][CodeOf('t')], 0);
}

TEST(FindFocus, AKeyCountsFromTwentyTimedHits) {
  struct Case {
    std::uint64_t hits;
    std::uint64_t slow;  // hits after a pause, without a time
    bool favoured;
  };
  const Case cases[] = {{19, 0, false},
                        {20, 0, true},
                        {21, 1, true},
                        {21, 2, false},
                        {0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hits * 100 + c.slow);
    KeyData k;
    for (const char ch : std::string_view("aeton")) {
      k.chars[Ix(ch)] = Typed(20, 100);
    }
    const std::uint64_t timed = c.hits - c.slow;
    k.chars[Ix('q')] = {
        .hits = c.hits, .misses = 0, .slow = c.slow, .ms = timed * 200};
    ASSERT_EQ(k.Find(),
              c.favoured ? FocusStatus::Favoured : FocusStatus::NoneWeak);
    EXPECT_EQ(CodesOf(k.focus), c.favoured ? "q" : "");
  }
}

TEST(FindFocus, NoneWithoutJudgedKeysOrWithoutWeakOnes) {
  KeyData none;
  none.chars[Ix('e')] = Typed(19, 500);
  (*none.pairs)[Ix('t')][Ix('e')] = Typed(40, 900);
  EXPECT_EQ(none.Find(), FocusStatus::NoneJudged);

  KeyData even;
  for (const char c : std::string_view("etaoins")) {
    even.chars[Ix(c)] = Typed(30, 120);
  }
  even.chars[Ix('h')] = Typed(30, 149);  // 1.24: not yet slow
  (*even.pairs)[Ix('t')][Ix('h')] = Typed(20, 130);
  EXPECT_EQ(even.Find(), FocusStatus::NoneWeak);

  // A focus found before is no part of the next.
  KeyData k;
  PlantLearner(k);
  ASSERT_EQ(k.Find(), FocusStatus::Favoured);
  k.chars = even.chars;
  k.pairs = std::move(even.pairs);
  EXPECT_EQ(k.Find(), FocusStatus::NoneWeak);
  EXPECT_EQ(k.focus.codeCount + k.focus.pairCount, 0u);
  EXPECT_EQ(k.focus.weights.ofCode[CodeOf('c')], 0);
}

TEST(KeyOfCode, NamesACodeByItsSmallLetterOrItsSign) {
  for (const char c : std::string_view("adz '.")) {
    SCOPED_TRACE(c);
    EXPECT_EQ(coach::KeyOfCode(CodeOf(c)), Ix(c));
  }
}

}  // namespace
