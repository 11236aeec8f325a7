// console/console.cpp: the console taken at the start and given back at the
// end.
#include "console/console.hpp"

#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/terminal.hpp"

namespace console {

namespace {

void TakeSides(const TerminalSides& sides, Language language) {
  StartScreen(sides, language);
  StartKeyboard(sides);
}

}  // namespace

void StartConsole(int keyboardFd, int screenFd, Language language) {
  TakeSides(StartTerminal(keyboardFd, screenFd), language);
}

void StartReport(int screenFd, Language language) {
  TakeSides(StartTerminal(NoKeyboard, screenFd, ScreenUse::Report), language);
}

void EndConsole() {
  EndScreen();
  EndPager();
  RestoreTerminal();
}

}  // namespace console
