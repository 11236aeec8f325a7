// shell/commands.hpp: the commands of the menu.
//
// Each command prompts, opens, reports and calls the core; it runs to its
// end on the console and comes back to the menu, unless the program is to
// end.
#pragma once

#include <cstdint>

#include "shell/session.hpp"

namespace shell {

// How a command ended.
enum class [[nodiscard]] CommandEnd : std::uint8_t{
    BackToMenu,
    InputEnded,   // nothing more can be read: the program ends, exit code 0
    ModelBroken,  // the model's tree has no path it must have: exit code 1
};

// M: builds the model from a sample text file.  A file that cannot be opened
// leaves the model as it was.
CommandEnd ExtractSample(Session& s);
// W: writes the model to a model data file, asking before it replaces a file
// that exists.
CommandEnd SaveModel(Session& s);
// R: reads a model data file into the model, then fills the window with
// random codes and moves the generator on one line.  A file that cannot be
// opened or is refused changes nothing.
CommandEnd LoadModel(Session& s);
// Enter: ten lines typed strictly, then the results.  ESC while a line's
// characters are typed abandons the practice and keeps nothing.
CommandEnd RunPractice(Session& s);
// L: sets the log file name, or switches the log off.
CommandEnd SetLogFile(Session& s);
// T: shows twenty lines and, while the log is on and the user says yes,
// appends them to the log file.  Never changes the log setting.
CommandEnd DataTest(Session& s);
// O: runs the user's shell on the console, back to the menu when it ends.
void RunShell();

}  // namespace shell
