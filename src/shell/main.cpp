// shell/main.cpp: the program's entry, and its one way out.
#include "console/console_io.hpp"
#include "shell/menu.hpp"

int main() {
  console::StartConsole(console::StandardInput, console::StandardOutput);
  const int exitCode = shell::MainMenu();
  console::EndConsole();
  return exitCode;
}
