// model/reduction.cpp: halving a context's counters before one overflows.
#include "model/reduction.hpp"

namespace model {

ReduceStatus ReduceContext(MarkovModel& m, const ContextWindow& window) {
  RecordIndex node = m.rootTable[window[0]];
  // Levels 1 to 3 match window[1..3]; window[4] is never read, so the whole successor list is
  // halved together, keeping its proportions roughly.
  for (std::size_t level = 1; level < Levels; ++level) {
    RecordIndex last = 0;
    const std::optional<RecordIndex> found =
        node == 0 ? std::nullopt
                  : FindInList(m, level, node, window[level], last);
    if (!found) return ReduceStatus::NoPath;
    node = NodeTable(m, level)[*found].link;
  }
  // A level-3 record can have link 0 after InsertFiveGram ran out of level-4 records.
  if (node == 0) return ReduceStatus::NoPath;
  const std::span<const NodeRecord> successors = NodeTable(m, Levels);
  for (; node != 0; node = successors[node].sibling) {
    std::uint16_t& counter = m.counts.counters[successors[node].link];
    // 65535 becomes 32767, leaving room for ReadSample's increment; 1 becomes 0, yet its record
    // stays listed.
    counter = static_cast<std::uint16_t>(counter >> 1);
  }
  return ReduceStatus::Halved;
}

}  // namespace model
