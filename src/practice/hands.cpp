// practice/hands.cpp: which hand and finger type each character.
#include "practice/hands.hpp"

#include <string_view>

namespace practice {

namespace {

// Fingers 1..4 are the left hand's, little finger first; 5..8 the right
// hand's, forefinger first; 0 none (the thumb on the space bar).
using Finger = std::uint8_t;
constexpr Finger LastLeftFinger = 4;

// The small letters' fingers, a to z, the same on both keyboards.
constexpr std::string_view LetterFingers = "14333445656755781424542251";
static_assert(LetterFingers.size() == 26);
constexpr Finger PeriodFinger = 7;
constexpr Finger EnterFinger = 8;
constexpr Finger JisApostropheFinger = 5;  // Shift and 7
constexpr Finger UsApostropheFinger = 8;

// A key of the keyboard: a letter's by its small letter; the period's, the
// apostrophe's and Enter's their own.
KeyIndex KeyOf(KeyIndex key) {
  if (key >= FirstCapital && key < SpaceKey) {
    return static_cast<KeyIndex>(key - (FirstCapital - FirstSmall));
  }
  return key;
}

Finger FingerOf(KeyboardLayout layout, KeyIndex key) {
  const KeyIndex k = KeyOf(key);
  if (k >= FirstSmall && k < FirstCapital) {
    return static_cast<Finger>(LetterFingers[k - FirstSmall] - '0');
  }
  switch (k) {
  case PeriodKey: return PeriodFinger;
  case EnterKey: return EnterFinger;
  case ApostropheKey:
    return layout == KeyboardLayout::Jis ? JisApostropheFinger
                                         : UsApostropheFinger;
  default: return 0;
  }
}

}  // namespace

PairKind PairKindOf(KeyboardLayout layout, KeyIndex before, KeyIndex due) {
  const Finger first = FingerOf(layout, before);
  const Finger second = FingerOf(layout, due);
  if (first == 0 || second == 0 || KeyOf(before) == KeyOf(due)) {
    return PairKind::None;
  }
  if ((first <= LastLeftFinger) != (second <= LastLeftFinger)) {
    return PairKind::Alternating;
  }
  return first == second ? PairKind::SameFinger : PairKind::SameHand;
}

}  // namespace practice
