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
// character; a name with "/" as given, else along PATH), with no arguments,
// on this console, and waits for it to end.  The console is given to it and
// taken back after.
RunResult RunProgram(std::span<const char> name);

}  // namespace console
