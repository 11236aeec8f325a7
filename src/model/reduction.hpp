// model/reduction.hpp: halving a context's counters before one overflows.
#pragma once

#include <cstdint>

#include "model/tables.hpp"

namespace model {

enum class [[nodiscard]] ReduceStatus : std::uint8_t{
    Halved,  // the context's counters are halved
    NoPath,  // the tree holds no path for the context: it is broken
};

// Halves (rounding down) every counter of the context window[0..3].  The
// context's path must exist in the tree, as it does right after
// InsertFiveGram counted it; NoPath when it does not, and nothing changes.
// Only the counters of that one context change.
ReduceStatus ReduceContext(MarkovModel& m, const ContextWindow& window);

}  // namespace model
