// practice/hands.hpp: which hand and finger type each character, on each
// keyboard, and so the kind of each pair of characters.
//
// Typists are quicker at a pair whose keys the two hands take in turn than
// at one of a single hand, and slowest when one finger must leave a key for
// another.  The fingers are those of touch typing on the keyboard's home
// row; a capital is its letter's finger (its Shift is the other hand's),
// and on JIS the apostrophe is Shift and 7, the right forefinger's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "practice/key_stats.hpp"
#include "practice/keyboards.hpp"

namespace practice {

// How the two keys of a pair are typed.  A pair with a space or a line's
// start (the thumb, or no key before), or a key typed twice in a row, is of
// no kind: those are left out.
enum class PairKind : std::uint8_t {
  None,
  Alternating,  // one hand, then the other
  SameHand,     // two fingers of one hand
  SameFinger,   // one finger, from one key to another
};
inline constexpr std::size_t PairKindCount = 4;  // None included

// The kind of the pair of before (LineStart at a line's first) and due on
// layout.
[[nodiscard]] PairKind PairKindOf(KeyboardLayout layout, KeyIndex before,
                                  KeyIndex due);

// The counts of the pairs, countsOf(before, due) each, by their kind,
// [kind]; None's are the pairs of no kind.
template <typename CountsOf>
[[nodiscard]] std::array<KeyTotals, PairKindCount> KindTotalsOf(
    KeyboardLayout layout, CountsOf countsOf) {
  std::array<KeyTotals, PairKindCount> kinds{};
  for (KeyIndex before = 0; before < KeyCount; ++before) {
    for (KeyIndex due = 1; due < KeyCount; ++due) {
      const auto& c = countsOf(before, due);
      const auto kind =
          static_cast<std::size_t>(PairKindOf(layout, before, due));
      AddCounts(
          kinds[kind],
          {.hits = c.hits, .misses = c.misses, .slow = c.slow, .ms = c.ms});
    }
  }
  return kinds;
}

// The same of a table of pairs summed over practices, [before][due].
template <typename Counts>
[[nodiscard]] std::array<KeyTotals, PairKindCount> KindTotals(
    KeyboardLayout layout,
    const std::array<std::array<Counts, KeyCount>, KeyCount>& pairs) {
  return KindTotalsOf(
      layout, [&pairs](KeyIndex before, KeyIndex due) -> const auto& {
        return pairs[before][due];
      });
}

// The same of a practice's pairs.
[[nodiscard]] inline std::array<KeyTotals, PairKindCount> KindTotals(
    KeyboardLayout layout, const PairTable& pairs) {
  return KindTotalsOf(
      layout, [&pairs](KeyIndex before, KeyIndex due) -> const auto& {
        return PairCounts(pairs, before, due);
      });
}

}  // namespace practice
