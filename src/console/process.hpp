// console/process.hpp: the program's own process: its executable file, its
// environment, its standard streams, and another program run on the
// console.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "console/name.hpp"

namespace console {

enum class [[nodiscard]] RunResult : std::uint8_t{
    Ran,       // the program ran and has ended
    NotFound,  // no program of that name could be started
    Failed,    // the system could not start one at all
};

// Runs the program that name names (its ProgramPart: with a folder in it as
// given, else as the system finds it along PATH), with no arguments, on
// this console, and waits for it to end.  The terminal is given to it and
// taken back after; output the console still holds is not written first.
RunResult RunProgram(const Name& name);

// Runs the user's command interpreter as RunProgram does: the one that the
// environment names for the user (SHELL, or COMSPEC on Windows), as the
// environment gives it, else the system's own (/bin/sh, or cmd.exe).
RunResult RunCommandInterpreter();

// The path of this program's executable file, as the system found it when
// the program started (links resolved), into out, NUL-terminated.  False
// when the system does not say or the path does not fit; out is then
// unchanged.
[[nodiscard]] bool OwnProgramPath(std::span<char> out);

// The value of the environment variable called name, as the environment
// gives it (in UTF-8 on Windows), into out, NUL-terminated; returns it, a
// view of out.  Empty when the variable is unset, or when its value does
// not fit out.
[[nodiscard]] std::string_view EnvironmentValue(const char* name,
                                                std::span<char> out);
// The room EnvironmentValue needs for the whole value of the variable
// called name, its NUL included; 0 when the variable is unset.
[[nodiscard]] std::size_t EnvironmentValueSize(const char* name);

// Standard output and standard error, written to as they are, without the
// console: for what the program says instead of starting its menu.
enum class Stream : std::uint8_t { Output, Error };
// Writes all of text to stream.  False when not all of it could be written
// (a stream that is closed, a full disk, a pipe with no reader).
[[nodiscard]] bool WriteToStream(Stream stream, std::string_view text);
// True when stream is a terminal (a console on Windows), where a person
// reads it.
[[nodiscard]] bool StreamIsTerminal(Stream stream);

}  // namespace console
