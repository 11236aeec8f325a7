// shell/main.cpp: the program's entry, and its one way out.
//
// The command line is read first: --help, --version and a command line that
// is refused are answered on the standard streams, and the program ends
// without taking the terminal.
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <string_view>

#include "console/console.hpp"
#include "console/name.hpp"
#include "console/process.hpp"
#include "practice/result_log.hpp"
#include "shell/command_line.hpp"
#include "shell/history_view.hpp"
#include "shell/installed_sample.hpp"
#include "shell/menu.hpp"

namespace {

// The arguments after the program's name; none when the program was
// started with no name at all.
std::span<const char* const> Arguments(int argc, char** argv) {
  if (argc < 1) return {};
  return {argv + 1, static_cast<std::size_t>(argc - 1)};
}

constexpr std::string_view LineEnd = "\n";

// Writes the parts of what --help or --version shows, in order.  A text
// that could not all be written is told on standard error, and ends the
// program as a failure.
int Answer(std::initializer_list<std::string_view> parts) {
  for (const std::string_view part : parts) {
    if (!console::WriteToStream(console::Stream::Output, part)) {
      static_cast<void>(
          console::WriteToStream(console::Stream::Error, shell::WriteError));
      return EXIT_FAILURE;
    }
  }
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  shell::CommandLine line;
  if (shell::ReadCommandLine(shell::ProgramOptions, Arguments(argc, argv),
                             line) == shell::CommandLineStatus::Refused) {
    std::array<char, shell::RefusalLineSize> refusal;
    static_cast<void>(console::WriteToStream(
        console::Stream::Error, shell::RefusalLine(line, refusal)));
    return shell::RefusedExitCode;
  }
  if (shell::Given(line, shell::Option::Help)) {
    console::Name sample;
    if (shell::FindInstalledSample(sample)) {
      return Answer({shell::HelpText(), shell::InstalledSampleHelp,
                     sample.shown.data(), LineEnd});
    }
    return Answer({shell::HelpText()});
  }
  if (shell::Given(line, shell::Option::Version)) {
    return Answer({shell::VersionText()});
  }
  const bool csv = shell::Given(line, shell::Option::Csv);
  if (csv || shell::Given(line, shell::Option::History)) {
    // The history only shows: the console is taken for its screen alone.
    console::StartConsole(console::NoKeyboard, console::StandardOutput);
    const int exitCode = shell::ShowHistory(
        line.operandGiven ? line.operand : practice::DefaultLogName, csv);
    console::EndConsole();
    return exitCode;
  }
  console::StartConsole(console::StandardInput, console::StandardOutput);
  const int exitCode = shell::MainMenu(line);
  console::EndConsole();
  return exitCode;
}
