// shell/main.cpp: the program's entry; the command line is not read.
#include "console/terminal.hpp"
#include "shell/menu.hpp"

int main() {
  console::StartConsole();
  console::EndProgram(shell::MainMenu());
}
