// console/console.hpp: the console taken at the start and given back at the
// end: the terminal, its screen and its keyboard.
#pragma once

#include "console/language.hpp"

namespace console {

// The program's own keyboard and screen; NoKeyboard for a console that
// only shows.
inline constexpr int StandardInput = 0;
inline constexpr int StandardOutput = 1;
inline constexpr int NoKeyboard = -1;

// Takes the console on the given keyboard and screen (StandardInput and
// StandardOutput for the program itself): the terminal's mode, its signals
// and its character set; the screen shows the dialogue in language. Call
// once, before anything is written.
void StartConsole(int keyboardFd, int screenFd, Language language);
// Takes the console for a report (a view) on the screen alone: its signals
// and the character set it is written in, the locale's through a pipe too;
// its texts in language.
void StartReport(int screenFd, Language language);
// Writes out what is pending and gives the terminal back: the program is
// about to end.
void EndConsole();

}  // namespace console
