// console/console.cpp: the console taken at the start and given back at the
// end.
#include "console/console.hpp"

#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/terminal.hpp"

namespace console {

namespace {

void TakeSides(const TerminalSides& sides) {
  StartScreen(sides);
  StartKeyboard(sides);
}

}  // namespace

void StartConsole(int keyboardFd, int screenFd) {
  TakeSides(StartTerminal(keyboardFd, screenFd));
}

void StartReport(int screenFd) {
  TakeSides(StartTerminal(NoKeyboard, screenFd, ScreenUse::Report));
}

void EndConsole() {
  EndScreen();
  RestoreTerminal();
}

}  // namespace console
