// coach/focus.hpp: the weights that favour the learner's weakest
// characters and pairs, from the sums of the key file.
//
// The generator chooses case-folded codes, so a letter's small and capital
// keys are summed into its code; a line's first character follows the
// line's start, which is no pair of the text.  Each code is then judged by
// the evidence (practice/evidence: SureWeakness), the low bounds of its
// cost against the median of the codes judged (those of MinHitsToJudge
// timed hits).  The weakest few codes surely above FocusFrom are favoured,
// the weaker the more; a pair is favoured for its time above its own
// character's other pairs (SurePairSlowness), so that a weak character does
// not make each pair into it weak as well, nor one miss a pair.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/tables.hpp"
#include "practice/key_stats.hpp"
#include "records/key_file.hpp"
#include "text/key_lines.hpp"
#include "text/weighting.hpp"

namespace coach {

// The characters favoured at once, and the pairs.  Each favoured one takes
// its extra draws from the others' shares: with three letters of middle
// frequency at MaxWeight, each comes up about three times as often, and a
// fourth would lower the three.
inline constexpr std::size_t MaxFocusChars = 3;
inline constexpr std::size_t MaxFocusPairs = 3;
static_assert(MaxFocusChars <= records::MaxFocusKeys);
// A character or pair is favoured from this weakness on: the keys view's
// darkest mark, a quarter above the median key's cost.
inline constexpr double FocusFrom = 1.25;
// The weakness that has MaxWeight: twice the median's cost.  Between 1 and
// it, the weight rises in a straight line from WeightOne.
inline constexpr double FullFocusAt = 2.0;

// A pair of codes: the one before, the one due.
struct CodePair {
  model::CharCode before = model::NoCode;
  model::CharCode code = model::NoCode;
};

// What the lines favour.
struct Focus {
  text::Weights weights;
  // The favoured codes, the weakest first, in codes[0..codeCount).
  std::array<model::CharCode, MaxFocusChars> codes{};
  std::size_t codeCount = 0;
  // The favoured pairs, the weakest first.
  std::array<CodePair, MaxFocusPairs> pairs{};
  std::size_t pairCount = 0;
};

enum class [[nodiscard]] FocusStatus : std::uint8_t{
    Favoured,    // some code or pair is favoured
    NoneJudged,  // no code has enough hits yet: focus is none
    NoneWeak,    // the codes are judged, none is weak: focus is none
};

// The key file's sums: by character, and by pair [before][due].
using CharSums = std::span<const practice::KeyTotals, practice::KeyCount>;
using PairSums =
    std::span<const std::array<practice::KeyTotals, practice::KeyCount>,
              practice::KeyCount>;

// Finds in chars and pairs what the lines are to favour, into focus: its
// weights, and the codes and pairs that have a weight above WeightOne.
// Only the codes of within are judged and favoured (and the pairs of two
// of them), the median among them.  With any status but Favoured, focus
// holds Weights{} and none.
FocusStatus FindFocus(CharSums chars, PairSums pairs, Focus& focus,
                      text::CodeSet within = text::EveryCode);

// With --all-keys: what the whole keyboard's lines favour, the weakest
// few of every character they hold (capitals, digits and symbols each by
// itself, the space too), judged as FindFocus judges codes, against the
// median of them all.
struct KeyFocus {
  text::CharWeights weights{};
  // The favoured keys, the weakest first, in keys[0..keyCount).
  std::array<practice::KeyIndex, MaxFocusChars> keys{};
  std::size_t keyCount = 0;
};
// Finds in chars what the whole keyboard's lines are to favour, into focus.
// With any status but Favoured, focus holds none.
FocusStatus FindKeyFocus(CharSums chars, KeyFocus& focus);

// The weight of a weakness: WeightOne up to FocusFrom, MaxWeight from
// FullFocusAt.
[[nodiscard]] text::Weight WeightOfWeakness(double weakness);

// The key that names a code in the key file and the views: a letter's
// small letter, space, apostrophe or period.
[[nodiscard]] practice::KeyIndex KeyOfCode(model::CharCode code);

}  // namespace coach
