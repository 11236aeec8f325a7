// console/terminal.hpp: the terminal's mode, signals and character set.
//
// The only place that changes terminal settings or handles signals.  Every
// way out of the program (return from main, exit, a fatal signal, Ctrl-Z)
// gives the terminal back as it was found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace console {

// Takes the console: raw mode when the keyboard is a terminal, the signal
// handlers, the restore-at-exit hook and the character-set conversion.  Call
// once, before anything is written.
void StartConsole();

// Gives the terminal back for another program, and takes it again after.
void SuspendConsole();
void ResumeConsole();

// Flushes pending output, restores the terminal and ends the program.
[[noreturn]] void EndProgram(int exitCode);

// Turns a CP932 file name into the name to hand to the operating system: the
// locale's character set when the terminal converts, else the bytes as they
// are.  The name ends at its first NUL; out receives a NUL-terminated name.
// Returns false when the name has no form in the locale's character set.
[[nodiscard]] bool NameForSystem(std::span<const char> name,
                                 std::span<char> out);

}  // namespace console
