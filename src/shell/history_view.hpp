// shell/history_view.hpp: the history of the result log, as a chart or CSV.
//
// pnt --history reads a result log (the program's own, or any file) and
// shows its practices on standard output: a chart of speed, score and miss
// rate with a summary, fitted to the terminal's width, or CSV rows.  It
// needs the console started for its screen alone.
#pragma once

#include <string_view>

namespace shell {

// Shows the history of the log called name (bytes as the system knows
// them), as CSV when csv is set.  A log that cannot be read is told in one
// line on standard error.  Returns the exit code: 0, or 1 for a log that
// could not be read.
[[nodiscard]] int ShowHistory(std::string_view name, bool csv);

}  // namespace shell
