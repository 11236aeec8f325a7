// shell/main.cpp: the program's entry, and its one way out.
//
// The command line is read first: --help, --version and a command line that
// is refused are answered on the standard streams, and the program ends
// without taking the terminal's keyboard.
#include <array>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>

#include "console/console.hpp"
#include "console/language.hpp"
#include "console/memory.hpp"
#include "console/name.hpp"
#include "console/process.hpp"
#include "console/screen.hpp"
#include "console/translations.hpp"
#include "records/goal_days.hpp"
#include "records/result_log.hpp"
#include "shell/command_line.hpp"
#include "shell/history_view.hpp"
#include "shell/installed_sample.hpp"
#include "shell/key_view.hpp"
#include "shell/menu.hpp"

namespace {

// The arguments after the program's name; none when the program was
// started with no name at all.
std::span<const char* const> Arguments(int argc, char** argv) {
  if (argc < 1) return {};
  return {argv + 1, static_cast<std::size_t>(argc - 1)};
}

constexpr std::string_view LineEnd = "\n";

// A variable of the environment, read whole whatever its length, as the
// system's own reading of the locale takes it; one that no memory is left
// to hold is taken as unset, as the program ends soon after for want of
// room.
struct WholeVariable {
  explicit WholeVariable(const char* name)
      : bytes(console::TakeZeroedArray<char>(
            console::EnvironmentValueSize(name))),
        value(console::EnvironmentValue(name, bytes.All())) {}
  console::ZeroedArray<char> bytes;
  std::string_view value;
};

// The language of the screens and the help: --lang's, else the one the
// environment chooses.
console::Language ChosenLanguage(const shell::CommandLine& line) {
  const WholeVariable language("LANGUAGE");
  const WholeVariable all("LC_ALL");
  const WholeVariable messages("LC_MESSAGES");
  const WholeVariable lang("LANG");
  return console::ChooseLanguage(
      {.option = shell::ArgumentOf(line, shell::Option::Lang),
       .language = language.value,
       .all = all.value,
       .messages = messages.value,
       .lang = lang.value});
}

// Said when what --help or --version shows could not all be written: the
// program ends as a failure.
int WriteFailed() {
  static_cast<void>(
      console::WriteToStream(console::Stream::Error, shell::WriteError));
  return EXIT_FAILURE;
}

// The help in language, and where the installed sample is when there is
// one, on a screen taken for it alone: a report, in the locale's character
// set through a pipe too, as the views are.
int ShowHelp(console::Language language) {
  console::StartReport(console::StandardOutput, language);
  console::WriteText(console::Translate(language, shell::HelpText()));
  console::Name sample;
  if (shell::FindInstalledSample(sample)) {
    console::WriteText(
        console::Translate(language, shell::InstalledSampleHelp));
    // The path as the system gave it, in the terminal's own bytes.
    console::WriteAsShown(std::string_view(sample.system.data()));
    console::WriteText(LineEnd);
  }
  console::EndConsole();
  return console::ScreenTookAll() ? EXIT_SUCCESS : WriteFailed();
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
  const console::Language language = ChosenLanguage(line);
  if (shell::Given(line, shell::Option::Help)) return ShowHelp(language);
  if (shell::Given(line, shell::Option::Version)) {
    return console::WriteToStream(console::Stream::Output, shell::VersionText())
               ? EXIT_SUCCESS
               : WriteFailed();
  }
  const bool csv = shell::Given(line, shell::Option::Csv);
  const shell::Paging paging = shell::Given(line, shell::Option::NoPager)
                                   ? shell::Paging::Never
                                   : shell::Paging::Allowed;
  const std::string_view logName =
      line.operandGiven ? line.operand : records::DefaultLogName;
  if (shell::Given(line, shell::Option::Keys)) {
    console::StartReport(console::StandardOutput, language);
    const int exitCode = shell::ShowKeys(
        logName, csv, shell::ArgumentOf(line, shell::Option::Layout), paging);
    console::EndConsole();
    return exitCode;
  }
  if (csv || shell::Given(line, shell::Option::History)) {
    // The history only shows: the console is taken for its screen alone.
    console::StartReport(console::StandardOutput, language);
    // The command line has refused any other argument.
    const int exitCode = shell::ShowHistory(
        logName, csv,
        records::GoalOfText(shell::ArgumentOf(line, shell::Option::Goal)),
        paging);
    console::EndConsole();
    return exitCode;
  }
  // The text is taken before the terminal is, so that a refusal is a line
  // on standard error like any of the command line.
  shell::TextState text;
  if (shell::Given(line, shell::Option::Text)) {
    if (const std::optional<int> refused = shell::StartOwnText(
            shell::ArgumentOf(line, shell::Option::Text), text)) {
      return *refused;
    }
  }
  console::StartConsole(console::StandardInput, console::StandardOutput,
                        language);
  const int exitCode = shell::MainMenu(line, text);
  console::EndConsole();
  return exitCode;
}
