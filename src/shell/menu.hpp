// shell/menu.hpp: start-up, the banner and the one-key menu.
#pragma once

namespace shell {

// Runs the start-up steps once, then the menu until Q (or the end of
// input); returns the exit code.
[[nodiscard]] int MainMenu();

}  // namespace shell
