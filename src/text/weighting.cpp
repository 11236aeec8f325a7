// text/weighting.cpp: the generator's choice weighted toward given codes
// and pairs, and kept inside a set of codes.
#include "text/weighting.hpp"

#include <algorithm>
#include <bit>

#include "console/real_math.hpp"

namespace text {

namespace {

using model::CharCode;
using model::ChoiceDraws;
using model::RecordIndex;

Weight Clamped(Weight w, Weight most) { return std::clamp(w, WeightOne, most); }

// True when every code of the context of level-3 record k is in set.
bool ContextInSet(const model::MarkovModel& m, const model::ContextGraph& g,
                  RecordIndex k, CodeSet set) {
  const std::uint16_t prefix = g.prefix[k];
  for (std::size_t olderBy = 0; olderBy < model::PrefixCodes; ++olderBy) {
    if (!InSet(set, model::PackedCode(prefix, olderBy))) return false;
  }
  return InSet(set, model::NodeTable(m, model::ContextLevel)[k].code);
}

// Finds the contexts that can go on for ever inside the set, into
// s.usable: the greatest set of contexts each of which has a step of the
// set (a successor in the set, with draws) into a context of the set
// itself.  Starts from every context with a list, and takes out, one at a
// time, each context whose last way on has been taken out, so that every
// step is looked at a fixed number of times.
void FindUsableContexts(const model::MarkovModel& m, CodeSet set,
                        ChoiceScratch& s) {
  const model::ContextGraph& g = s.graph;
  const RecordIndex contextCount = m.nodeCount[model::ContextLevel];
  const RecordIndex stepCount = m.nodeCount[model::Levels];
  const std::span<const model::NodeRecord> contexts =
      model::NodeTable(m, model::ContextLevel);
  const std::span<const model::NodeRecord> successors =
      model::NodeTable(m, model::Levels);
  const auto open = [&](RecordIndex r) {
    return g.next[r] != 0 && g.draws[r] != 0 && InSet(set, successors[r].code);
  };
  // The open steps by the context they lead into, counted, then placed.
  std::fill_n(s.firstStep.begin(), contextCount + 2, RecordIndex{0});
  std::fill_n(s.waysOn.begin(), contextCount + 1, std::uint8_t{0});
  for (RecordIndex r = 1; r <= stepCount; ++r) {
    if (!open(r)) continue;
    ++s.firstStep[g.next[r] + 1u];
    ++s.waysOn[g.owner[r]];
  }
  for (RecordIndex k = 1; k <= contextCount; ++k) {
    s.firstStep[k + 1u] =
        static_cast<RecordIndex>(s.firstStep[k + 1u] + s.firstStep[k]);
  }
  std::array<RecordIndex, model::MaxNodes + 1>& placed = s.steps;
  {
    // Each context's next free place, from its first: firstStep shifted by
    // one, borrowed from ending until the visit below.
    std::array<RecordIndex, model::MaxNodes + 1>& nextFree = s.ending;
    std::copy_n(s.firstStep.begin(), contextCount + 1, nextFree.begin());
    for (RecordIndex r = 1; r <= stepCount; ++r) {
      if (open(r)) placed[nextFree[g.next[r]]++] = r;
    }
  }
  // Every context with a list starts usable; those without a way on end
  // at once, and each one that ends takes a way on from the contexts whose
  // steps lead into it.
  s.usable.reset();
  std::size_t endingCount = 0;
  for (RecordIndex k = 1; k <= contextCount; ++k) {
    if (contexts[k].link == 0) continue;
    if (s.waysOn[k] == 0) {
      s.ending[endingCount++] = k;
    } else {
      s.usable[k] = true;
    }
  }
  while (endingCount != 0) {
    const RecordIndex k = s.ending[--endingCount];
    for (RecordIndex i = s.firstStep[k]; i < s.firstStep[k + 1u]; ++i) {
      const RecordIndex from = g.owner[placed[i]];
      if (s.usable[from] && --s.waysOn[from] == 0) {
        s.usable[from] = false;
        s.ending[endingCount++] = from;
      }
    }
  }
}

// The look-ahead.  A step is worth the gain of its own weight,
// ln(stepWeight / WeightOne) (0 for a strong character, up to ln 8), and,
// Discount less for each character on, what the context it leads to is
// worth: the worth of its steps, each by its chance under the choice, over
// LookAheadSteps characters.  Each step of a list then gets a weight in
// proportion to e^worth, the best MaxWeight, the others their part of it
// to 1/WeightOne and never less than WeightOne: with nothing ahead to tell
// its steps apart, their own weights.  The worth is found first under the
// model's own chances, then again under the weights so found,
// LookAheadRounds times in all, so that what a step leads to counts as the
// choice will make it.  Eight characters are a word and a half of English;
// the figures of the README's Performance section chose the rest.
constexpr int LookAheadSteps = 8;
constexpr float Discount = 0.95f;
constexpr int LookAheadRounds = 3;

// A step whose worth falls this far short of the best of its list gets
// WeightOne: MaxWeight * e^-shortOf would be no more.
static_assert(MaxWeight == 8 * WeightOne);
constexpr float LeastWeightShortOf = 2.0794415f;  // ln 8

// ln(stepWeight / WeightOne) for a weight of 1 to MostWeight: in double
// and rounded once to float, as a maths library's float function gives it.
float Gain(Weight stepWeight) {
  return static_cast<float>(console::Logarithm(static_cast<double>(stepWeight) /
                                               static_cast<double>(WeightOne)));
}

// The same as LeastWeightShortOf for a most weight of its own:
// ln(most / WeightOne).
float ShortOfAtLeast(Weight most) {
  return most == MaxWeight ? LeastWeightShortOf : Gain(most);
}

// e^-x for 0 <= x < ShortOfAtLeast(MostWeight), rounded once to float.
float ExpOfMinus(float x) {
  return static_cast<float>(console::Exponential(-static_cast<double>(x)));
}

// Sets s.weight from s.stepWeight by the look-ahead.  Goes over the steps
// in record order, each adding to the context it belongs to, which keeps the
// work to a few passes over flat arrays.
void LookAhead(const model::MarkovModel& m, Weight most, ChoiceScratch& s) {
  const model::ContextGraph& g = s.graph;
  const RecordIndex contextCount = m.nodeCount[model::ContextLevel];
  const RecordIndex stepCount = m.nodeCount[model::Levels];
  // With no gain anywhere every step is worth nothing: the weights are even.
  const auto noGain = [](Weight w) { return w == 0 || w == WeightOne; };
  if (std::all_of(s.stepWeight.begin() + 1,
                  s.stepWeight.begin() + stepCount + 1, noGain)) {
    std::copy_n(s.stepWeight.begin() + 1, stepCount, s.weight.begin() + 1);
    return;
  }
  for (RecordIndex r = 1; r <= stepCount; ++r) {
    s.gain[r] = s.stepWeight[r] == 0 ? 0.0f : Gain(s.stepWeight[r]);
    s.weight[r] = s.stepWeight[r] == 0 ? Weight{0} : WeightOne;
  }
  // The worth of contexts now and one character further ahead, in turn;
  // [0] stands for no context and stays 0.
  std::span<float> worth(s.worth);
  std::span<float> further(s.furtherWorth);
  const auto stepWorth = [&](RecordIndex r) {
    return s.gain[r] + Discount * worth[g.next[r]];
  };
  const float leastShortOf = ShortOfAtLeast(most);
  for (int round = 0; round < LookAheadRounds; ++round) {
    // Each step's chance under the choice so far; further holds each
    // context's total for a moment.
    std::fill_n(further.begin(), contextCount + 1, 0.0f);
    for (RecordIndex r = 1; r <= stepCount; ++r) {
      further[g.owner[r]] += static_cast<float>(g.draws[r]) * s.weight[r];
    }
    for (RecordIndex r = 1; r <= stepCount; ++r) {
      const float total = further[g.owner[r]];
      s.chance[r] = total == 0
                        ? 0.0f
                        : static_cast<float>(g.draws[r]) * s.weight[r] / total;
    }
    std::fill_n(worth.begin(), contextCount + 1, 0.0f);
    for (int step = 0; step < LookAheadSteps; ++step) {
      std::fill_n(further.begin(), contextCount + 1, 0.0f);
      for (RecordIndex r = 1; r <= stepCount; ++r) {
        further[g.owner[r]] += s.chance[r] * stepWorth(r);
      }
      std::swap(worth, further);
    }
    // The best worth of each list, in further for a moment; then each
    // step's weight by how far its worth falls short of it.
    std::fill_n(further.begin(), contextCount + 1, 0.0f);
    for (RecordIndex r = 1; r <= stepCount; ++r) {
      if (s.stepWeight[r] == 0) continue;
      further[g.owner[r]] = std::max(further[g.owner[r]], stepWorth(r));
    }
    for (RecordIndex r = 1; r <= stepCount; ++r) {
      if (s.stepWeight[r] == 0) continue;
      const float shortOf = further[g.owner[r]] - stepWorth(r);
      s.weight[r] =
          shortOf >= leastShortOf
              ? WeightOne
              : static_cast<Weight>(
                    static_cast<float>(most) * ExpOfMinus(shortOf) + 0.5f);
    }
  }
}

// Writes table.below for every list from the draws and weights of its
// steps: each list's weighted draws, renormalised to ChoiceDraws.
void SetThresholds(const model::MarkovModel& m, const ChoiceScratch& s,
                   ChoiceTable& table) {
  const std::span<const model::NodeRecord> contexts =
      model::NodeTable(m, model::ContextLevel);
  const std::span<const model::NodeRecord> successors =
      model::NodeTable(m, model::Levels);
  for (RecordIndex k = 1; k <= m.nodeCount[model::ContextLevel]; ++k) {
    const RecordIndex first = contexts[k].link;
    // At most 29 records of ChoiceDraws * MostWeight each: inside 64 bits.
    std::uint64_t total = 0;
    for (RecordIndex r = first; r != 0; r = successors[r].sibling) {
      total += std::uint64_t{s.graph.draws[r]} * s.weight[r];
    }
    std::uint64_t sum = 0;
    for (RecordIndex r = first; r != 0; r = successors[r].sibling) {
      sum += std::uint64_t{s.graph.draws[r]} * s.weight[r];
      table.below[r] = static_cast<std::uint16_t>(
          total == 0 ? 0 : sum * ChoiceDraws / total);
    }
  }
}

// What alike contexts share, of level-3 record k: a context that ends a
// word, its space alone, so that any word of the sample may follow; any
// other, its last three codes.
std::uint16_t Suffix(const model::MarkovModel& m, const model::ContextGraph& g,
                     RecordIndex k) {
  constexpr std::uint16_t TwoCodes = (1u << (2 * model::CodeBits)) - 1;
  const model::CharCode last = model::NodeTable(m, model::ContextLevel)[k].code;
  if (last == model::SpaceCode) return last;
  return static_cast<std::uint16_t>(
      (g.prefix[k] & TwoCodes) << model::CodeBits | last);
}

// Groups the usable contexts of table by their last three codes, and gives
// those with few steps of their own the group's: see ChoiceTable.
void FindAlikeContexts(const model::MarkovModel& m,
                       const model::ContextGraph& g, ChoiceTable& table) {
  const std::span<const model::NodeRecord> contexts =
      model::NodeTable(m, model::ContextLevel);
  const std::span<const model::NodeRecord> successors =
      model::NodeTable(m, model::Levels);
  const RecordIndex contextCount = m.nodeCount[model::ContextLevel];
  std::fill_n(table.alikeCount.begin(), contextCount + 1, RecordIndex{0});
  RecordIndex count = 0;
  for (RecordIndex k = 1; k <= contextCount; ++k) {
    if (table.usable[k])
      table.alike[count++] = model::ContextSlot(g.prefix[k], k);
  }
  const auto begin = table.alike.begin();
  const auto suffixOf = [&](std::uint32_t slot) {
    return Suffix(m, g, model::SlotRecord(slot));
  };
  std::sort(begin, begin + count, [&](std::uint32_t a, std::uint32_t b) {
    const std::uint16_t sa = suffixOf(a);
    const std::uint16_t sb = suffixOf(b);
    return sa != sb ? sa < sb : a < b;
  });
  // The codes a context's own list writes.
  const auto written = [&](RecordIndex k) {
    CodeSet codes = 0;
    std::uint16_t before = 0;
    for (RecordIndex r = contexts[k].link; r != 0; r = successors[r].sibling) {
      if (table.below[r] > before) codes |= CodeBit(successors[r].code);
      before = table.below[r];
    }
    return codes;
  };
  for (RecordIndex at = 0; at < count;) {
    RecordIndex end = at;
    const std::uint16_t suffix = suffixOf(table.alike[at]);
    CodeSet group = 0;
    while (end < count && suffixOf(table.alike[end]) == suffix) {
      group |= written(model::SlotRecord(table.alike[end]));
      ++end;
    }
    // Those of few ways back off, where the others write more.
    for (RecordIndex i = at; i < end; ++i) {
      const RecordIndex k = model::SlotRecord(table.alike[i]);
      const CodeSet own = written(k);
      table.alikeAt[k] = at;
      table.alikeCount[k] =
          std::popcount(own) <= static_cast<int>(FewWays) && own != group
              ? static_cast<RecordIndex>(end - at)
              : 0;
    }
    at = end;
  }
}

}  // namespace

Weight StepWeight(const Weights& weights, CharCode before, CharCode code) {
  const Weight most = std::clamp(weights.most, MaxWeight, MostWeight);
  const std::uint32_t product =
      std::uint32_t{Clamped(weights.ofCode[code], most)} *
      Clamped(weights.ofPair[before][code], most) / WeightOne;
  return static_cast<Weight>(std::min<std::uint32_t>(product, most));
}

ChoiceStatus PrepareChoice(const model::MarkovModel& m, const Weights& weights,
                           CodeSet set, ChoiceScratch& scratch,
                           ChoiceTable& table) {
  if (!model::ModelPresent(m) || m.nodeCount[model::ContextLevel] == 0) {
    return ChoiceStatus::NoModel;
  }
  model::BuildContextGraph(m, scratch.graph);
  const model::ContextGraph& g = scratch.graph;
  const std::span<const model::NodeRecord> contexts =
      model::NodeTable(m, model::ContextLevel);
  const std::span<const model::NodeRecord> successors =
      model::NodeTable(m, model::Levels);
  const bool restricted = (set & EveryCode) != EveryCode;
  // A restricted line starts again from a usable context of the set's own
  // codes: after four steps inside the set every context is one, so there
  // is one wherever any context is usable.
  const auto startsAgain = [&](RecordIndex k) {
    return scratch.usable[k] && ContextInSet(m, g, k, set);
  };
  if (restricted) {
    FindUsableContexts(m, set, scratch);
    RecordIndex k = 1;
    while (k <= m.nodeCount[model::ContextLevel] && !startsAgain(k)) ++k;
    if (k > m.nodeCount[model::ContextLevel]) return ChoiceStatus::NoWayOn;
  } else {
    scratch.usable.reset();
  }
  for (RecordIndex r = 1; r <= m.nodeCount[model::Levels]; ++r) {
    const CharCode code = successors[r].code;
    const bool left =
        restricted && (!InSet(set, code) || !scratch.usable[g.next[r]]);
    scratch.stepWeight[r] =
        left ? Weight{0} : StepWeight(weights, contexts[g.owner[r]].code, code);
  }
  LookAhead(m, std::clamp(weights.most, MaxWeight, MostWeight), scratch);
  // Nothing can fail from here on: the table changes.
  table.shape = m.nodeCount;
  table.restricted = restricted;
  SetThresholds(m, scratch, table);
  table.usable = scratch.usable;
  table.restartCount = 0;
  for (RecordIndex k = 1; restricted && k <= m.nodeCount[model::ContextLevel];
       ++k) {
    if (startsAgain(k)) {
      table.restarts[++table.restartCount] = model::ContextSlot(g.prefix[k], k);
    }
  }
  if (restricted) FindAlikeContexts(m, g, table);
  return ChoiceStatus::Ready;
}

}  // namespace text
