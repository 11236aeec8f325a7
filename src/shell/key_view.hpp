// shell/key_view.hpp: what each key costs the learner, from the key file,
// as a keyboard and lists or as CSV.
//
// pnt --keys reads the key file beside a result log (records/key_file)
// and shows on standard output a keyboard marked by what each key costs,
// the weakest characters and pairs and the wrong keys (views/key_chart),
// fitted to the terminal's width, or CSV rows.  It needs the console
// started for a report.
#pragma once

#include <string_view>

#include "shell/report.hpp"

namespace shell {

// Shows the counts of the key file of the log called logName (bytes as the
// system knows them; the key file's name is made of it), on a keyboard of
// layout (UsLayoutName, else JIS), as CSV when csv is
// set: the file as long as it was when opened, never waiting for more.  A
// key file that cannot be read is told in one line on standard error, and
// so is a screen that took not all of the view ("pnt: write error").
// On a terminal a view longer than the screen goes through the pager
// when paging allows it.  Returns the exit code: 0, or 1 for either.
[[nodiscard]] int ShowKeys(std::string_view logName, bool csv,
                           std::string_view layout, Paging paging);

}  // namespace shell
