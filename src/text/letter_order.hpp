// text/letter_order.hpp: a model's letters from the most frequent in its
// own text to the least, the order in which lessons bring them in.
//
// A model keeps only the shares of each context's successors, so a letter's
// frequency is found from them: the long-run share of the text that the
// chain of contexts writes, found by power iteration.  For a model made from
// a sample, that is the sample's own frequency of the letter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/context_graph.hpp"
#include "model/tables.hpp"

namespace text {

inline constexpr std::size_t LetterCount = 26;
// Letter codes 1..26, the most frequent first.
using LetterOrder = std::array<model::CharCode, LetterCount>;

// The working space of FindLetterOrder, taken for it alone.
struct LetterOrderScratch {
  model::ContextGraph graph;
  // Per level-3 record: the share of the text that stands in its context,
  // and the same one step on.
  std::array<double, model::MaxNodes + 1> mass;
  std::array<double, model::MaxNodes + 1> nextMass;
};

enum class [[nodiscard]] LetterOrderStatus : std::uint8_t{
    Found,    // order holds the 26 letters
    NoModel,  // the model holds no context: order is unchanged
};

// Puts the 26 letters into order by their falling long-run frequency in the
// text of m; letters of equal frequency, and those m never writes, follow
// in alphabetical order.  Where a step leaves the tree, the text starts
// again evenly from any context, as the generator starts again from a
// random record where it misses.  The tree must keep the rules of
// CheckInvariants.
LetterOrderStatus FindLetterOrder(const model::MarkovModel& m,
                                  LetterOrderScratch& scratch,
                                  LetterOrder& order);

}  // namespace text
