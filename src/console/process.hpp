// console/process.hpp: running another program on the console.
#pragma once

#include <cstdint>
#include <span>

namespace console {

enum class [[nodiscard]] RunResult : std::uint8_t{
    Ran,       // the program ran and has ended
    NotFound,  // no program of that name could be started
    Failed,    // the system could not start one at all
};

// Runs the program called name (up to its first blank or control
// character; a name with a folder in it as given, else as the system finds
// it along PATH), with no arguments, on this console, and waits for it to
// end.  The console is given to it and taken back after.
RunResult RunProgram(std::span<const char> name);

// Runs the user's command interpreter as RunProgram does: the one that the
// environment names for the user (SHELL, or COMSPEC on Windows), else the
// system's own (/bin/sh, or cmd.exe).
RunResult RunCommandInterpreter();

}  // namespace console
