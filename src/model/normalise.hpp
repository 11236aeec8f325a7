// model/normalise.hpp: raw successor counts into sorted cumulative shares.
#pragma once

#include "model/tables.hpp"

namespace model {

// The scale of the cumulative shares: a context's last share is at most this.
inline constexpr std::uint16_t ShareScale = 32767;

// Turns every context's level-4 list from raw counts into the form the
// generator reads: the (code, count) pairs sorted by falling count along the
// list, each counter then holding the running sum of the shares
// count * 32767 / total (integer division).  Contexts are visited in the order
// their level-3 records were made; records, links and siblings stay where they
// are. Every context must have a total count above 0, as extraction leaves it.
// Then builds the context index.
void NormaliseModel(MarkovModel& m);

}  // namespace model
