// model/reduction.cpp: halving a context's counters before one overflows.
#include "model/reduction.hpp"

#include <cstdlib>

#include "console/console_io.hpp"
#include "console/messages.hpp"
#include "console/terminal.hpp"

namespace model {

namespace {

[[noreturn]] void FailReduction() {
  console::WriteText(console::msg::ReductionFailed);
  console::WriteNewLine();
  console::EndProgram(EXIT_FAILURE);
}

}  // namespace

void ReduceContext(MarkovModel& m, const ContextWindow& window) {
  console::WriteText(console::msg::Reduction);
  console::WriteNewLine();
  RecordIndex node = m.rootTable[window[0]];
  for (std::size_t level = 1; level < Levels; ++level) {
    RecordIndex last = 0;
    const std::optional<RecordIndex> found =
        node == 0 ? std::nullopt
                  : FindInList(m, level, node, window[level], last);
    if (!found) FailReduction();
    node = NodeTable(m, level)[*found].link;
  }
  if (node == 0) FailReduction();
  const std::span<const NodeRecord> successors = NodeTable(m, Levels);
  for (; node != 0; node = successors[node].sibling) {
    std::uint16_t& counter = m.counts.counters[successors[node].link];
    counter = static_cast<std::uint16_t>(counter >> 1);
  }
}

}  // namespace model
