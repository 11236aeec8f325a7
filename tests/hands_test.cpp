// Tests of the hands and fingers of the characters: the kind of each pair
// on both keyboards.
#include "practice/hands.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using practice::KeyboardLayout;
using practice::PairKind;

practice::KeyIndex K(char c) {
  return practice::KeyIndexOf(static_cast<std::uint8_t>(c));
}

struct KindCase {
  char before, due;  // 0 before: a line's start
  PairKind jis, us;
};

TEST(Hands, EachPairHasTheKindOfItsFingers) {
  const KindCase cases[] = {
      {'f', 'j', PairKind::Alternating, PairKind::Alternating},
      {'t', 'h', PairKind::Alternating, PairKind::Alternating},
      {'a', 's', PairKind::SameHand, PairKind::SameHand},
      {'i', 'o', PairKind::SameHand, PairKind::SameHand},
      {'f', 'r', PairKind::SameFinger, PairKind::SameFinger},
      {'e', 'd', PairKind::SameFinger, PairKind::SameFinger},
      {'n', 'u', PairKind::SameFinger, PairKind::SameFinger},
      // A capital is its letter's finger; a key typed twice is no kind.
      {'T', 'r', PairKind::SameFinger, PairKind::SameFinger},
      {'k', '.', PairKind::SameHand, PairKind::SameHand},
      {'L', 'l', PairKind::None, PairKind::None},
      // The thumb and a line's start are no kind.
      {' ', 'a', PairKind::None, PairKind::None},
      {'a', ' ', PairKind::None, PairKind::None},
      {0, 'a', PairKind::None, PairKind::None},
      // The period is the right ring finger's, Enter the right little's.
      {'k', '.', PairKind::SameHand, PairKind::SameHand},
      {'o', '.', PairKind::SameFinger, PairKind::SameFinger},
      {'.', '\r', PairKind::SameHand, PairKind::SameHand},
      {'p', '\r', PairKind::SameFinger, PairKind::SameFinger},
      // The apostrophe: Shift and 7 on JIS (right forefinger), its own key
      // by the right little finger on US.
      {'n', '\'', PairKind::SameFinger, PairKind::SameHand},
      {'p', '\'', PairKind::SameHand, PairKind::SameFinger},
      {'\'', 's', PairKind::Alternating, PairKind::Alternating},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << c.due);
    const practice::KeyIndex before =
        c.before == 0 ? practice::LineStart : K(c.before);
    EXPECT_EQ(practice::PairKindOf(KeyboardLayout::Jis, before, K(c.due)),
              c.jis);
    EXPECT_EQ(practice::PairKindOf(KeyboardLayout::Us, before, K(c.due)), c.us);
  }
}

TEST(Hands, APracticesPairsSumByKind) {
  practice::PracticeKeys keys;
  practice::CountRightKey(keys, K('f'), K('j'), 100);
  practice::CountRightKey(keys, K('t'), K('h'), 140);
  practice::CountWrongKey(keys, K('f'), K('r'), 'x');
  practice::CountRightKey(keys, K('f'), K('r'), 300);
  practice::CountRightKey(keys, K(' '), K('a'), 900);
  const auto kinds = practice::KindTotals(KeyboardLayout::Jis, keys.pairs);
  const auto kind = [&](PairKind k) {
    return kinds[static_cast<std::size_t>(k)];
  };
  EXPECT_EQ(kind(PairKind::Alternating).hits, 2u);
  EXPECT_EQ(kind(PairKind::Alternating).ms, 240u);
  EXPECT_EQ(kind(PairKind::SameFinger).hits, 1u);
  EXPECT_EQ(kind(PairKind::SameFinger).misses, 1u);
  EXPECT_EQ(kind(PairKind::SameFinger).ms, 300u);
  EXPECT_EQ(kind(PairKind::SameHand).hits, 0u);
  EXPECT_EQ(kind(PairKind::None).ms, 900u);
}

}  // namespace
