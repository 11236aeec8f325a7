// coach/focus.cpp: the weights that favour the learner's weakest keys.
#include "coach/focus.hpp"

#include <algorithm>
#include <optional>

#include "console/real_math.hpp"
#include "practice/evidence.hpp"

namespace coach {

namespace {

using model::CharCode;
using model::CodeCount;

// The keys whose counts a code's are: a letter's small and capital.  A
// line's first character follows the line's start, which no code stands
// for: the reading of a new line is no pair of the text's.  Enter has no
// code.
struct CodeKeys {
  // Only the first count entries are meant to be read; for a one-key code the second stays zero,
  // which names no key of its own.
  std::array<practice::KeyIndex, 2> keys{};
  std::size_t count = 0;
};

// Any code other than the three named falls to the default and is taken for a letter, so callers
// must pass 1 to CodeCount and not NoCode.
CodeKeys KeysOfCode(CharCode code) {
  switch (code) {
  case model::SpaceCode: return {{practice::SpaceKey}, 1};
  case model::ApostropheCode: return {{practice::ApostropheKey}, 1};
  case model::PeriodCode: return {{practice::PeriodKey}, 1};
  default: {
    const int letter = code - model::LetterACode;
    return {{static_cast<practice::KeyIndex>(practice::FirstSmall + letter),
             static_cast<practice::KeyIndex>(practice::FirstCapital + letter)},
            2};
  }
  }
}

// Starts from zero counts and adds one or two keys, so a letter typed partly as a capital is
// judged on all its hits together.
practice::KeyTotals CodeTotals(CharSums chars, CharCode code) {
  practice::KeyTotals t;
  const CodeKeys due = KeysOfCode(code);
  for (const practice::KeyIndex k : std::span(due.keys).first(due.count)) {
    AddCounts(t, chars[k]);
  }
  return t;
}

// Sums each combination of the keys of both codes: four cells for a letter after a letter (small
// or capital on either side), two for a letter after space, one for space after space.
practice::KeyTotals PairTotals(PairSums pairs, CharCode before, CharCode code) {
  practice::KeyTotals t;
  const CodeKeys from = KeysOfCode(before);
  const CodeKeys due = KeysOfCode(code);
  for (const practice::KeyIndex b : std::span(from.keys).first(from.count)) {
    for (const practice::KeyIndex k : std::span(due.keys).first(due.count)) {
      AddCounts(t, pairs[b][k]);
    }
  }
  return t;
}

// One code or pair with its weakness, to rank.
struct Ranked {
  double weakness = 0;
  CodePair pair;
};

// Puts the larger weakness first. The comparison is strict, so two equal ones do not each claim to
// come before the other.
bool Weaker(const Ranked& a, const Ranked& b) {
  return a.weakness > b.weakness;
}

}  // namespace

FocusStatus FindKeyFocus(CharSums chars, KeyFocus& focus) {
  focus = {};
  // Every character of the lines: Enter closes them, and no draw makes it.
  std::array<practice::KeyTotals, practice::KeyCount> judged{};
  // Key 0 and Enter keep their zero counts, so they have no hits to be judged by.
  for (practice::KeyIndex key = 1; key < practice::KeyCount; ++key) {
    if (key != practice::EnterKey) judged[key] = chars[key];
  }
  // The median needs the counts of all the keys, and each weakness is measured against it, hence
  // two passes over the keys.
  const std::optional<double> median = practice::MedianCostMs(judged);
  if (!median) return FocusStatus::NoneJudged;
  struct RankedKey {
    double weakness = 0;
    practice::KeyIndex key = 0;
  };
  std::array<RankedKey, MaxFocusChars> weak{};
  std::size_t count = 0;
  for (practice::KeyIndex key = 1; key < practice::KeyCount; ++key) {
    const std::optional<double> weakness =
        practice::SureWeakness(judged[key], *median);
    // A key without a weakness to tell is passed over; one at exactly FocusFrom is taken.
    if (weakness && *weakness >= FocusFrom) {
      practice::KeepFirst(weak, count, {*weakness, key},
                          [](const RankedKey& a, const RankedKey& b) {
                            return a.weakness > b.weakness;
                          });
    }
  }
  if (count == 0) return FocusStatus::NoneWeak;
  // focus is filled only from here on, so both early returns leave it as cleared at the top.
  for (const RankedKey& r : std::span(weak).first(count)) {
    focus.weights[practice::CharOfKey(r.key)] = WeightOfWeakness(r.weakness);
    focus.keys[focus.keyCount++] = r.key;
  }
  return FocusStatus::Favoured;
}

// The weight jumps at FocusFrom instead of starting from WeightOne: a weakness of 1.25 is already
// a quarter of the way to MaxWeight, 1.5 is half way, and 2.0 or more is all of it. The negated
// comparison also gives WeightOne for a value that is not a number.
text::Weight WeightOfWeakness(double weakness) {
  constexpr double Most = double{text::MaxWeight} / text::WeightOne;
  if (!(weakness >= FocusFrom)) return text::WeightOne;
  const double times = std::min(
      Most, 1.0 + (Most - 1.0) * (weakness - 1.0) / (FullFocusAt - 1.0));
  return static_cast<text::Weight>(
      console::RoundedWhole(times * text::WeightOne));
}

// Unlike KeysOfCode, this gives one key for a letter, the small one, though the letter's counts
// take in its capital too.
practice::KeyIndex KeyOfCode(CharCode code) {
  switch (code) {
  case model::SpaceCode: return practice::SpaceKey;
  case model::ApostropheCode: return practice::ApostropheKey;
  case model::PeriodCode: return practice::PeriodKey;
  default:
    return static_cast<practice::KeyIndex>(practice::FirstSmall +
                                           (code - model::LetterACode));
  }
}

FocusStatus FindFocus(CharSums chars, PairSums pairs, Focus& focus,
                      text::CodeSet within) {
  focus = {};
  // Codes outside within keep zero counts here, so they have no hits to bring to the median.
  std::array<practice::KeyTotals, CodeCount> codes{};  // [code - 1]
  for (CharCode code = 1; code <= CodeCount; ++code) {
    if (text::InSet(within, code)) codes[code - 1u] = CodeTotals(chars, code);
  }
  const std::optional<double> median = practice::MedianCostMs(codes);
  if (!median) return FocusStatus::NoneJudged;

  std::array<Ranked, MaxFocusChars> weakCodes{};
  std::size_t codeCount = 0;
  std::array<Ranked, MaxFocusPairs> weakPairs{};
  std::size_t pairCount = 0;
  for (CharCode code = 1; code <= CodeCount; ++code) {
    if (!text::InSet(within, code)) continue;
    // These totals serve twice: for the code's own weakness, and as what each pair ending in the
    // code is compared with.
    const practice::KeyTotals& own = codes[code - 1u];
    const std::optional<double> weakness = practice::SureWeakness(own, *median);
    if (weakness && *weakness >= FocusFrom) {
      practice::KeepFirst(weakCodes, codeCount,
                          {.weakness = *weakness, .pair = {0, code}}, Weaker);
    }
    // Pairs are looked at whether or not the code itself is weak, so a single slow pair into a
    // quick letter can still be favoured.
    for (CharCode before = 1; before <= CodeCount; ++before) {
      if (!text::InSet(within, before)) continue;
      const std::optional<double> pair =
          practice::SurePairSlowness(PairTotals(pairs, before, code), own);
      if (pair && *pair >= FocusFrom) {
        practice::KeepFirst(weakPairs, pairCount,
                            {.weakness = *pair, .pair = {before, code}},
                            Weaker);
      }
    }
  }
  if (codeCount == 0 && pairCount == 0) return FocusStatus::NoneWeak;
  // For a single code, pair.before is 0 and only pair.code is used.
  for (const Ranked& r : std::span(weakCodes).first(codeCount)) {
    focus.weights.ofCode[r.pair.code] = WeightOfWeakness(r.weakness);
    focus.codes[focus.codeCount++] = r.pair.code;
  }
  for (const Ranked& r : std::span(weakPairs).first(pairCount)) {
    focus.weights.ofPair[r.pair.before][r.pair.code] =
        WeightOfWeakness(r.weakness);
    focus.pairs[focus.pairCount++] = r.pair;
  }
  return FocusStatus::Favoured;
}

}  // namespace coach
