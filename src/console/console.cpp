// console/console.cpp: the console taken at the start and given back at the
// end.
#include "console/console.hpp"

#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/terminal.hpp"

namespace console {

void StartConsole(int keyboardFd, int screenFd, Language language) {
  const TerminalSides sides = StartTerminal(keyboardFd, screenFd);
  StartScreen(sides, language);
  StartKeyboard(sides);
}

void EndConsole() {
  EndScreen();
  RestoreTerminal();
}

}  // namespace console
