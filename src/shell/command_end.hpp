// shell/command_end.hpp: how a command of the menu ends.
//
// Each command prompts, opens, reports and calls the core; it runs to its
// end on the console and comes back to the menu, unless the program is to
// end.
#pragma once

#include <cstdint>

namespace shell {

enum class [[nodiscard]] CommandEnd : std::uint8_t{
    BackToMenu,
    InputEnded,   // nothing more can be read: the program ends, exit code 0
    ModelBroken,  // the model's tree has no path it must have: exit code 1
};

}  // namespace shell
