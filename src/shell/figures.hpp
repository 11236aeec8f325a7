// shell/figures.hpp: what the times of a practice's keys tell, in the lines
// under its results.
#pragma once

#include "practice/hands.hpp"
#include "practice/typing.hpp"

namespace shell {

// On a terminal, after the results of the completed practice p: the median
// and the 90th percentile of the time from key to key, how evenly the keys
// came, the hesitations; the time lost to misses, the speed without it, and
// the slowest kind of pair on layout; then a blank line.  Through a pipe,
// nothing.
void ShowPracticeFigures(const practice::Practice& p,
                         practice::KeyboardLayout layout);

}  // namespace shell
