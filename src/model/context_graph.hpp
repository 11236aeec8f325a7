// model/context_graph.hpp: the model as a chain of steps from context to
// context.
//
// Each successor record of a context c0 c1 c2 c3 is one step the text can
// take: it writes its code k, with the chance that the generator's draw gives
// it, and leads to the context c1 c2 c3 k.  The graph lists every step once
// for a model, for the work that looks a step ahead: the weighted and
// restricted choice, and the long-run frequency of the codes.
#pragma once

#include <array>
#include <cstdint>

#include "model/normalise.hpp"
#include "model/tables.hpp"

namespace model {

// The draws a choice comes out of, 0..ShareScale: the cumulative shares are
// made against them.
inline constexpr std::uint32_t ChoiceDraws = std::uint32_t{ShareScale} + 1;

struct ContextGraph {
  // Per record of ContextLevel (a context c0 c1 c2 c3, c3 the record's own
  // code): c0 c1 c2 packed.  Records past nodeCount[ContextLevel] hold
  // nothing of use.
  std::array<std::uint16_t, MaxNodes + 1> prefix;
  // Per level-4 record in use (a step):
  // the level-3 record whose successor list holds it;
  std::array<RecordIndex, MaxNodes + 1> owner;
  // the level-3 record of the context it leads to, when the tree holds that
  // context with a list of its own; 0 when the step leaves the tree, where
  // the generator misses;
  std::array<RecordIndex, MaxNodes + 1> next;
  // how many of the ChoiceDraws draws of a choice in its list pick it
  // (0..ChoiceDraws): the draws up to its cumulative share that no record
  // before it takes, and for the last record of a list every draw above.
  // They add up to ChoiceDraws along each list.
  std::array<std::uint16_t, MaxNodes + 1> draws;
};

// Fills g from m.  The tree must keep the rules of CheckInvariants; the
// shares may be anything a model file holds (out of order, above
// ShareScale): draws follows what the generator's choice does with them.
void BuildContextGraph(const MarkovModel& m, ContextGraph& g);

}  // namespace model
