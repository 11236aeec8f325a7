// shell/command_line.hpp: the command line, read as GNU programs read theirs.
//
// Options come from a table: a long name ("--quiet", or any abbreviation
// that only it begins with) and perhaps a short one ("-q", several in one
// word: "-qq").  An option that takes an argument has it in the same word
// ("--layout=us", "-tVALUE") or in the next one ("--layout us", "-t VALUE");
// every other option refuses one ("--quiet=yes").  Options and other
// arguments may come in any order; "--" ends the options.  The program takes
// no argument but its options, their arguments, and the one operand that
// some of them allow.  Nothing here prints: the caller shows the texts and
// the refusal line.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

#include "practice/hands.hpp"

namespace shell {

enum class Option : std::uint8_t {
  Help,
  Version,
  Quiet,
  History,
  Csv,
  Keys,
  Layout,
  Lang,
  Focus,
  Learn,
  Target,
  Text,
  AllKeys,
  NoPager,
  Goal
};
inline constexpr std::size_t OptionCount = 15;

struct OptionSpec {
  Option option;
  char shortName;             // 0: the long name only
  std::string_view longName;  // without its "--"
  bool endsReading;           // what follows it is not read, as for --help
  bool takesOperand;          // one argument that is no option may come with it
  bool takesArgument = false;  // it needs an argument of its own
  // The arguments it allows, when it takes one; none listed: any text that
  // accepts takes, or any text at all without it.
  std::span<const std::string_view> choices = {};
  bool (*accepts)(std::string_view argument) = nullptr;
  // What accepts takes, as a refusal of another argument tells it (at most
  // MaxAllowedSize bytes); empty: the refusal names the option alone.
  std::string_view allowed = {};
  // The option it only works with, when it is given; nothing: it works
  // alone.
  std::optional<Option> needs = std::nullopt;
};

// The keyboards of --layout, in the order of practice::KeyboardLayout:
// JIS 106 (the default), US, Dvorak, Colemak, AZERTY and QWERTZ.
inline constexpr std::string_view LayoutNames[] = {
    "jis", "us", "dvorak", "colemak", "azerty", "qwertz"};
static_assert(std::size(LayoutNames) == practice::LayoutCount);
// The languages --lang names (console/language).
inline constexpr std::string_view LanguageChoices[] = {"en", "ja"};

// The arguments --target takes: a speed in characters a minute
// (records/lesson_record), as the help and a refusal tell them (checked
// against its range at compile time).
[[nodiscard]] bool IsTarget(std::string_view argument);
inline constexpr std::string_view TargetRange = "60 to 900";
// The arguments --goal takes: minutes a day (records/goal_days).
[[nodiscard]] bool IsGoal(std::string_view argument);
inline constexpr std::string_view GoalRange = "1 to 1440";
// The keyboard that --layout's argument names: JIS unless "us".
[[nodiscard]] practice::KeyboardLayout LayoutOf(std::string_view argument);

// The program's options.
inline constexpr OptionSpec ProgramOptions[] = {
    {Option::Help, 0, "help", true, false},
    {Option::Version, 0, "version", true, false},
    {Option::Quiet, 'q', "quiet", false, false},
    {Option::History, 0, "history", false, true},
    {Option::Csv, 0, "csv", false, true},
    {Option::Keys, 0, "keys", false, true},
    {Option::Layout, 0, "layout", false, false, true, LayoutNames},
    {Option::Lang, 0, "lang", false, false, true, LanguageChoices},
    {Option::Focus, 'f', "focus", false, false},
    {Option::Learn, 0, "learn", false, false},
    {.option = Option::Target,
     .shortName = 0,
     .longName = "target",
     .endsReading = false,
     .takesOperand = false,
     .takesArgument = true,
     .choices = {},
     .accepts = IsTarget,
     .allowed = TargetRange,
     .needs = Option::Learn},
    {Option::Text, 0, "text", false, false, true},
    {Option::AllKeys, 'a', "all-keys", false, false},
    {Option::NoPager, 0, "no-pager", false, false},
    {Option::Goal, 0, "goal", false, false, true, {}, IsGoal, GoalRange},
};
static_assert(std::all_of(std::begin(ProgramOptions), std::end(ProgramOptions),
                          [](const OptionSpec& entry) {
                            return static_cast<std::size_t>(entry.option) <
                                   OptionCount;
                          }),
              "OptionCount must count every option");
// The longest long name a refusal line shows whole.
inline constexpr std::size_t MaxLongNameSize = 16;
static_assert(std::all_of(std::begin(ProgramOptions), std::end(ProgramOptions),
                          [](const OptionSpec& entry) {
                            return entry.longName.size() <= MaxLongNameSize;
                          }),
              "every long name fits a refusal line");
// The longest text of what an option's argument may be, shown whole.
inline constexpr std::size_t MaxAllowedSize = 24;
static_assert(std::all_of(std::begin(ProgramOptions), std::end(ProgramOptions),
                          [](const OptionSpec& entry) {
                            return entry.allowed.size() <= MaxAllowedSize;
                          }),
              "every option's arguments fit a refusal line");

// Why a command line was refused.
enum class Refusal : std::uint8_t {
  None,
  UnknownOption,       // refused: what follows the "--", as given
  UnknownShortOption,  // refused: the letter
  AmbiguousOption,     // refused: what follows the "--", as given
  ArgumentNotAllowed,  // refused: the option's long name
  ArgumentMissing,     // refused: the option's long name
  InvalidArgument,     // refused: the argument; option: the long name
  UnexpectedArgument,  // refused: an argument that is no option, where
                       // none is taken or one came before
  OptionNeeded,        // refused: the long name of an option given; option:
                       // the long name of the one it needs
};

struct CommandLine {
  std::array<bool, OptionCount> given{};
  // The argument of an option that takes one, as given last.
  std::array<std::string_view, OptionCount> argument{};
  // The one argument that is no option, when an option given takes it, and
  // whether it came at all (it may be empty).
  std::string_view operand;
  bool operandGiven = false;
  Refusal refusal = Refusal::None;
  std::string_view refused;  // a part of one argument, as Refusal says
  // InvalidArgument's option or the option OptionNeeded needs, its long
  // name.
  std::string_view refusedOption;
  std::string_view refusedAllowed;  // what InvalidArgument's option takes
};

[[nodiscard]] constexpr bool Given(const CommandLine& line, Option option) {
  return line.given[static_cast<std::size_t>(option)];
}
[[nodiscard]] constexpr std::string_view ArgumentOf(const CommandLine& line,
                                                    Option option) {
  return line.argument[static_cast<std::size_t>(option)];
}

enum class [[nodiscard]] CommandLineStatus : std::uint8_t{Read, Refused};

// Reads arguments (the command line after the program's name; each a
// NUL-terminated text that outlives line) against options into line, which
// starts empty.  An option whose entry ends the reading leaves the rest
// unread.  Refused at the first option that is wrong (unknown, ambiguous,
// with an argument it does not take, without one it needs, or with one its
// choices do not hold), or at the end when an option came without the
// one it needs, when an argument that is no option came and no option given
// takes one, or when two came; line then says why.
CommandLineStatus ReadCommandLine(std::span<const OptionSpec> options,
                                  std::span<const char* const> arguments,
                                  CommandLine& line);

// The exit code of a command line that is refused, as for GNU programs.
inline constexpr int RefusedExitCode = 2;

// The one line that tells of a refusal of line, '\n' included, in out:
// the refused text in quotes, shown as ShownText shows it, then where to
// look.  Returns the line (a view of out).
inline constexpr std::size_t RefusalLineSize = 192;
[[nodiscard]] std::string_view RefusalLine(
    const CommandLine& line, std::span<char, RefusalLineSize> out);

// Writes text into out as a line on standard error shows what was given
// (an argument, a file name): every control character (C0, DEL, and C1,
// whether a lone byte or in UTF-8) as one '?', so that it cannot move the
// cursor or retitle a window, and text longer than maxBytes cut before a
// character, with ShownCutMark after it.  out holds at least maxBytes +
// ShownCutMark.size() bytes.  Returns how many bytes it wrote.
inline constexpr std::string_view ShownCutMark = "...";
[[nodiscard]] std::size_t ShownText(std::string_view text, std::size_t maxBytes,
                                    std::span<char> out);

// What --help and --version show.  The help ends with the files the program
// uses; InstalledSampleHelp and the sample's name go after it when the
// program has an installed sample.
[[nodiscard]] std::string_view HelpText();
inline constexpr std::string_view InstalledSampleHelp =
    "In a folder without pnt.eng, M offers the sample text installed with "
    "pnt:\n  ";
[[nodiscard]] std::string_view VersionText();
// Said on standard error when the help or the version could not be written.
inline constexpr std::string_view WriteError = "pnt: write error\n";

}  // namespace shell
