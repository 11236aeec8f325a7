// practice/hands.cpp: which hand and finger type each character.
#include "practice/hands.hpp"

namespace practice {

PairKind PairKindOf(KeyboardLayout layout, KeyIndex before, KeyIndex due) {
  const Finger first = FingerOf(layout, before);
  const Finger second = FingerOf(layout, due);
  if (first == 0 || second == 0 ||
      PlaceOf(layout, before) == PlaceOf(layout, due)) {
    return PairKind::None;
  }
  // Fingers up to LastLeftFinger count as the left hand's, so the comparisons differ just when the
  // hands do. Finger 0 would pass for a left one, so it is ruled out first.
  if ((first <= LastLeftFinger) != (second <= LastLeftFinger)) {
    return PairKind::Alternating;
  }
  return first == second ? PairKind::SameFinger : PairKind::SameHand;
}

}  // namespace practice
