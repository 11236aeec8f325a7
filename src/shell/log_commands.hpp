// shell/log_commands.hpp: the commands of the log and the shell: L names
// the result log or switches it off, O runs the user's shell.
#pragma once

#include "shell/command_end.hpp"
#include "shell/session.hpp"

namespace shell {

// L: sets the log file name, or switches the log off.
CommandEnd SetLogFile(Session& s);
// O: runs the user's shell on the console, back to the menu when it ends.
void RunShell();

}  // namespace shell
