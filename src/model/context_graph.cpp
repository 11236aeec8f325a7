// model/context_graph.cpp: the model as a chain of steps from context to
// context.
#include "model/context_graph.hpp"

#include <algorithm>

namespace model {

void BuildContextGraph(const MarkovModel& m, ContextGraph& g) {
  const std::span<const NodeRecord> contexts = NodeTable(m, ContextLevel);
  const std::span<const NodeRecord> successors = NodeTable(m, Levels);
  ForEachContext(m, [&](std::uint32_t prefix, RecordIndex k) {
    g.prefix[k] = static_cast<std::uint16_t>(prefix);
    // The window of a step from c0 c1 c2 c3: c1 c2 c3 and the step's code.
    ContextWindow window = {PackedCode(prefix, 1), PackedCode(prefix, 0),
                            contexts[k].code, NoCode, NoCode};
    std::uint32_t taken = 0;  // draws that records before r pick
    for (RecordIndex r = contexts[k].link; r != 0; r = successors[r].sibling) {
      g.owner[r] = k;
      window[3] = successors[r].code;
      const RecordIndex next = FindContext(m, window);
      g.next[r] = next != 0 && contexts[next].link != 0 ? next : 0;
      // A draw picks r when it is at most r's share and above every share
      // before it; the last record takes every draw left.
      const std::uint32_t upTo =
          successors[r].sibling == 0
              ? ChoiceDraws
              : std::min<std::uint32_t>(m.counts.counters[successors[r].link],
                                        ShareScale) +
                    1;
      const std::uint32_t picked = upTo > taken ? upTo - taken : 0;
      g.draws[r] = static_cast<std::uint16_t>(picked);
      taken += picked;
    }
  });
}

}  // namespace model
