// shell/menu.hpp: start-up, the banner and the one-key menu.
#pragma once

#include "shell/command_line.hpp"
#include "shell/own_text.hpp"

namespace shell {

// Runs the start-up steps once, with what line asks for (-q: no bell for a
// wrong key) and the text that --text took (StartOwnText), then the menu
// until Q (or the end of input); returns the exit code.
[[nodiscard]] int MainMenu(const CommandLine& line, const TextState& text);

}  // namespace shell
