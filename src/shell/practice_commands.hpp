// shell/practice_commands.hpp: the commands that type or show the model's
// lines: Enter practises, T shows a data test.
#pragma once

#include "shell/command_end.hpp"
#include "shell/session.hpp"

namespace shell {

// Enter: ten lines typed strictly, then the results.  ESC while a line's
// characters are typed abandons the practice and keeps nothing.
CommandEnd RunPractice(Session& s);
// T: shows twenty lines and, while the log is on and the user says yes,
// appends them to the log file.  Never changes the log setting.
CommandEnd DataTest(Session& s);

}  // namespace shell
