// model/reduction.hpp: halving a context's counters before one overflows.
#pragma once

#include "model/tables.hpp"

namespace model {

// Halves (rounding down) every counter of the context window[0..3], after
// writing its report line.  The context's path must exist in the tree, as it
// does right after InsertFiveGram counted it; when it does not, writes the
// failure message and ends the program with exit code 1.  Only the counters
// of that one context change.
void ReduceContext(MarkovModel& m, const ContextWindow& window);

}  // namespace model
