// shell/history_view.hpp: the history of the result log, as a chart or CSV.
//
// pnt --history reads a result log (the program's own, or any file) and
// shows its practices on standard output: a chart of speed, score and miss
// rate with a summary, fitted to the terminal's width, or CSV rows.  It
// needs the console started for its screen alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "shell/report.hpp"

namespace shell {

// Shows the history of the log called name (bytes as the system knows
// them), as CSV when csv is set: the log as long as it was when opened,
// never waiting for more.  A log that cannot be read is told in one line on
// standard error (on a terminal, with a word on how a log comes to be when
// the folder has none), and so is a screen that took not all of the
// history ("pnt: write error").  Under the chart, on a terminal or when
// goalMinutes is given, the calendar of the days practised against that
// daily goal (the default's without it), from the key file beside the log.
// On a terminal a history longer than the screen goes through the pager
// when paging allows it.  Returns the exit code: 0, or 1 for a log that
// could not be read or a history that could not be shown.
[[nodiscard]] int ShowHistory(std::string_view name, bool csv,
                              std::optional<std::uint16_t> goalMinutes,
                              Paging paging);

}  // namespace shell
