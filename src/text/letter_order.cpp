// text/letter_order.cpp: a model's letters from the most frequent in its
// own text to the least.
#include "text/letter_order.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace text {

namespace {

using model::RecordIndex;

// The iteration stops once a step moves less of the text than this
// between contexts, or after MaxSteps steps, with the order as settled as
// it got.  Each step only goes half the way (the mass stays or moves, as in
// a lazy walk), so that a text that comes round in a fixed number of
// characters settles too.  English settles in a few hundred steps; a full
// model of noise, whose steps leave the tree everywhere, in 6500.
constexpr double Settled = 1e-12;
constexpr int MaxSteps = 10000;

// The chance of step r among the draws of its list.
double Chance(const model::ContextGraph& g, RecordIndex r) {
  return g.draws[r] / double{model::ChoiceDraws};
}

}  // namespace

LetterOrderStatus FindLetterOrder(const model::MarkovModel& m,
                                  LetterOrderScratch& scratch,
                                  LetterOrder& order) {
  const RecordIndex contextCount = m.nodeCount[model::ContextLevel];
  const RecordIndex stepCount = m.nodeCount[model::Levels];
  if (!model::ModelPresent(m) || contextCount == 0) {
    return LetterOrderStatus::NoModel;
  }
  model::BuildContextGraph(m, scratch.graph);
  const model::ContextGraph& g = scratch.graph;
  const std::span<const model::NodeRecord> contexts =
      model::NodeTable(m, model::ContextLevel);
  std::size_t listed = 0;  // contexts with a list
  for (RecordIndex k = 1; k <= contextCount; ++k) {
    listed += contexts[k].link != 0;
  }
  if (listed == 0) return LetterOrderStatus::NoModel;
  const double even = 1.0 / static_cast<double>(listed);
  std::array<double, model::MaxNodes + 1>& mass = scratch.mass;
  std::array<double, model::MaxNodes + 1>& nextMass = scratch.nextMass;
  for (RecordIndex k = 1; k <= contextCount; ++k) {
    mass[k] = contexts[k].link != 0 ? even : 0.0;
  }
  for (int step = 0; step < MaxSteps; ++step) {
    std::fill_n(nextMass.begin() + 1, contextCount, 0.0);
    double lost = 0;  // what steps out of the tree take
    for (RecordIndex r = 1; r <= stepCount; ++r) {
      const double moved = mass[g.owner[r]] * Chance(g, r);
      if (g.next[r] != 0) {
        nextMass[g.next[r]] += moved;
      } else {
        lost += moved;
      }
    }
    double change = 0;
    for (RecordIndex k = 1; k <= contextCount; ++k) {
      if (contexts[k].link == 0) continue;
      const double settled = (mass[k] + nextMass[k] + lost * even) / 2;
      change += std::abs(settled - mass[k]);
      mass[k] = settled;
    }
    if (change < Settled) break;
  }
  std::array<double, model::CodeCount + 1> frequency{};
  const std::span<const model::NodeRecord> successors =
      model::NodeTable(m, model::Levels);
  for (RecordIndex r = 1; r <= stepCount; ++r) {
    frequency[successors[r].code] += mass[g.owner[r]] * Chance(g, r);
  }
  std::iota(order.begin(), order.end(), model::CharCode{1});
  std::sort(order.begin(), order.end(),
            [&](model::CharCode a, model::CharCode b) {
              return frequency[a] != frequency[b] ? frequency[a] > frequency[b]
                                                  : a < b;
            });
  return LetterOrderStatus::Found;
}

}  // namespace text
