// shell/menu.hpp: start-up, the banner, the one-key menu and its commands.
#pragma once

namespace shell {

// Runs the start-up steps once, then the menu until Q; returns the exit code.
[[nodiscard]] int MainMenu();

}  // namespace shell
