// Tests of the command line: options long, short and cut short, the end of
// the options, arguments that are no option, and the lines and texts that
// answer them.
#include "shell/command_line.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace {

using shell::CommandLine;
using shell::CommandLineStatus;
using shell::Option;
using shell::OptionSpec;
using shell::Refusal;

struct Read {
  CommandLineStatus status;
  CommandLine line;
};

Read ReadWith(std::span<const OptionSpec> options,
              const std::vector<const char*>& arguments) {
  Read r{.status = CommandLineStatus::Read, .line = {}};
  r.status = shell::ReadCommandLine(options, arguments, r.line);
  return r;
}

std::string Shown(const std::vector<const char*>& arguments) {
  std::string out;
  for (const char* a : arguments) out += std::string(" [") + a + "]";
  return out;
}

// What a command line comes to: the options given, and why it is refused
// when it is.
struct Outcome {
  std::array<bool, shell::OptionCount> given{};
  Refusal refusal = Refusal::None;
  std::string_view refused;
  std::string_view operand;
  bool operandGiven = false;
  // The arguments of the options that take one: Version's and Quiet's in
  // the tables with arguments below.
  std::string_view versionArgument;
  std::string_view quietArgument;
  std::string_view refusedOption;
};

Outcome WithArguments(std::string_view version, std::string_view quiet,
                      Outcome o) {
  o.versionArgument = version;
  o.quietArgument = quiet;
  return o;
}

Outcome WithOperand(std::string_view operand, Outcome o) {
  o.operand = operand;
  o.operandGiven = true;
  return o;
}

Outcome With(std::initializer_list<Option> options) {
  Outcome o;
  for (const Option option : options) {
    o.given[static_cast<std::size_t>(option)] = true;
  }
  return o;
}

Outcome Refused(Refusal refusal, std::string_view refused,
                std::initializer_list<Option> options = {}) {
  Outcome o = With(options);
  o.refusal = refusal;
  o.refused = refused;
  return o;
}

void ExpectOutcome(const Read& r, const Outcome& want) {
  EXPECT_EQ(r.status, want.refusal == Refusal::None
                          ? CommandLineStatus::Read
                          : CommandLineStatus::Refused);
  for (const Option option : {Option::Help, Option::Version, Option::Quiet,
                              Option::History, Option::Csv}) {
    EXPECT_EQ(Given(r.line, option),
              want.given[static_cast<std::size_t>(option)])
        << "option " << static_cast<int>(option);
  }
  EXPECT_EQ(r.line.refusal, want.refusal);
  EXPECT_EQ(r.line.refused, want.refused);
  EXPECT_EQ(r.line.refusedOption, want.refusedOption);
  if (want.refusal == Refusal::None) {
    EXPECT_EQ(shell::ArgumentOf(r.line, Option::Version), want.versionArgument);
    EXPECT_EQ(shell::ArgumentOf(r.line, Option::Quiet), want.quietArgument);
    EXPECT_EQ(r.line.operand, want.operand);
    EXPECT_EQ(r.line.operandGiven, want.operandGiven);
  }
}

constexpr auto Help = Option::Help;
constexpr auto Version = Option::Version;
constexpr auto Quiet = Option::Quiet;
constexpr auto History = Option::History;
constexpr auto Csv = Option::Csv;
constexpr auto Unknown = Refusal::UnknownOption;
constexpr auto UnknownShort = Refusal::UnknownShortOption;
constexpr auto Ambiguous = Refusal::AmbiguousOption;
constexpr auto NoArgument = Refusal::ArgumentNotAllowed;
constexpr auto Unexpected = Refusal::UnexpectedArgument;

TEST(CommandLine, ProgramOptionsAsGnuProgramsReadThem) {
  struct Case {
    std::vector<const char*> arguments;
    Outcome outcome;
  };
  const Case cases[] = {
      {{}, With({})},
      {{"-q"}, With({Quiet})},
      {{"--quiet"}, With({Quiet})},
      {{"--qui"}, With({Quiet})},
      {{"--q"}, With({Quiet})},
      {{"-qq"}, With({Quiet})},
      {{"-q", "--quiet"}, With({Quiet})},
      {{"--help"}, With({Help})},
      {{"--he"}, With({Help})},
      {{"--h"}, Refused(Ambiguous, "h")},  // --help or --history
      {{"--version"}, With({Version})},
      {{"--vers"}, With({Version})},
      // --help and --version end the reading: nothing after them counts.
      {{"--help", "--bogus", "x"}, With({Help})},
      {{"--version", "--help"}, With({Version})},
      {{"-q", "--help", "-x"}, With({Help, Quiet})},
      // Arguments that are no option are looked at after all the options.
      {{"x", "--help"}, With({Help})},
      {{"x", "-q"}, Refused(Unexpected, "x", {Quiet})},
      {{"x", "y"}, Refused(Unexpected, "x")},
      {{"-"}, Refused(Unexpected, "-")},
      {{""}, Refused(Unexpected, "")},
      {{"x", "--bogus"}, Refused(Unknown, "bogus")},
      // "--" ends the options.
      {{"--"}, With({})},
      {{"-q", "--"}, With({Quiet})},
      {{"--", "--help"}, Refused(Unexpected, "--help")},
      {{"--", "--"}, Refused(Unexpected, "--")},
      // Unknown options, named as given; the first wrong one is told.
      {{"--bogus", "--help"}, Refused(Unknown, "bogus")},
      {{"--Help"}, Refused(Unknown, "Help")},
      {{"--helper"}, Refused(Unknown, "helper")},
      {{"--bogus=1"}, Refused(Unknown, "bogus=1")},
      {{"--=q"}, Refused(Unknown, "=q")},
      {{"---q"}, Refused(Unknown, "-q")},
      {{"-x"}, Refused(UnknownShort, "x")},
      {{"-h"}, Refused(UnknownShort, "h")},
      {{"-qx", "--help"}, Refused(UnknownShort, "x", {Quiet})},
      {{"-q=1"}, Refused(UnknownShort, "=", {Quiet})},
      // The history takes one argument that is no option: its log.
      {{"--history"}, With({History})},
      {{"--hi"}, With({History})},
      {{"--history", "my.log"}, WithOperand("my.log", With({History}))},
      // An empty one is given, and is no log's name: it is not the default.
      {{"--history", ""}, WithOperand("", With({History}))},
      {{"my.log", "--history"}, WithOperand("my.log", With({History}))},
      {{"--history", "--csv", "a"}, WithOperand("a", With({History, Csv}))},
      {{"--csv"}, With({Csv})},
      {{"--c", "-q", "x"}, WithOperand("x", With({Csv, Quiet}))},
      {{"--history", "--", "-x"}, WithOperand("-x", With({History}))},
      {{"--history", "a", "b"}, Refused(Unexpected, "b", {History})},
      {{"a", "b", "--csv"}, Refused(Unexpected, "b", {Csv})},
      {{"--history=my.log"}, Refused(NoArgument, "history")},
      // No option of the program takes an argument.
      {{"--quiet=yes"}, Refused(NoArgument, "quiet")},
      {{"--qu="}, Refused(NoArgument, "quiet")},
      {{"--help=all"}, Refused(NoArgument, "help")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.arguments));
    ExpectOutcome(ReadWith(shell::ProgramOptions, c.arguments), c.outcome);
  }
}

// Options of tables of their own: long names that begin alike, and one that
// begins others.
constexpr OptionSpec OtherOptions[] = {
    {Option::Quiet, 'q', "quiet", false, false},
    {Option::Help, 'u', "quit", false, false},
};
constexpr OptionSpec PrefixOptions[] = {
    {Option::Version, 0, "colour", false, false},
    {Option::Quiet, 0, "column", false, false},
    {Option::Help, 0, "col", false, false},
};

TEST(CommandLine, AnAbbreviationNamesOneOptionOrTheExactOne) {
  struct Case {
    std::span<const OptionSpec> options;
    std::vector<const char*> arguments;
    Outcome outcome;
  };
  const Case cases[] = {
      {OtherOptions, {"--qui"}, Refused(Ambiguous, "qui")},
      {OtherOptions, {"--q=1"}, Refused(Ambiguous, "q=1")},
      {OtherOptions, {"--quie"}, With({Quiet})},
      {OtherOptions, {"--quit"}, With({Help})},
      {PrefixOptions, {"--col"}, With({Help})},
      {PrefixOptions, {"--co"}, Refused(Ambiguous, "co")},
      {PrefixOptions, {"--colo"}, With({Version})},
      {PrefixOptions, {"--colu"}, With({Quiet})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.arguments));
    ExpectOutcome(ReadWith(c.options, c.arguments), c.outcome);
  }
}

// Options with arguments of their own: one of two choices, and any text.
constexpr std::string_view Layouts[] = {"us", "jis"};
constexpr OptionSpec ArgumentOptions[] = {
    {Option::Version, 'l', "layout", false, false, true, Layouts},
    {Option::Quiet, 't', "target", false, false, true},
    {Option::History, 0, "history", false, true},
    {Option::Help, 'h', "help", true, false},
};

TEST(CommandLine, AnOptionTakesItsArgumentFromItsWordOrTheNext) {
  constexpr auto Missing = Refusal::ArgumentMissing;
  const auto invalid = [](std::string_view argument, std::string_view option,
                          std::initializer_list<Option> options = {}) {
    Outcome o = Refused(Refusal::InvalidArgument, argument, options);
    o.refusedOption = option;
    return o;
  };
  struct Case {
    std::vector<const char*> arguments;
    Outcome outcome;
  };
  const Case cases[] = {
      {{"--layout=us"}, WithArguments("us", "", With({Version}))},
      {{"--layout", "jis"}, WithArguments("jis", "", With({Version}))},
      {{"--lay", "us"}, WithArguments("us", "", With({Version}))},
      {{"-ljis"}, WithArguments("jis", "", With({Version}))},
      {{"-l", "us"}, WithArguments("us", "", With({Version}))},
      // Any text for an option without choices, one that looks like an
      // option or is empty included; the last one given counts.
      {{"--target=175"}, WithArguments("", "175", With({Quiet}))},
      {{"-t", "-5"}, WithArguments("", "-5", With({Quiet}))},
      {{"--target", "--help"}, WithArguments("", "--help", With({Quiet}))},
      {{"--target="}, WithArguments("", "", With({Quiet}))},
      {{"-t1", "--target", "2"}, WithArguments("", "2", With({Quiet}))},
      // Short options before one with an argument, in one word.
      {{"-hl", "us"}, With({Help})},
      {{"-tl", "us"}, Refused(Unexpected, "us", {Quiet})},
      // The word taken as an argument is no operand, and the next one is.
      {{"--history", "--layout", "us", "a.log"},
       WithArguments("us", "", WithOperand("a.log", With({History, Version})))},
      {{"--layout", "us", "a.log"}, Refused(Unexpected, "a.log", {Version})},
      // "--" as the next word is the argument, not the end of the options.
      {{"--target", "--", "--help"},
       WithArguments("", "--", With({Help, Quiet}))},
      // Without one, or with one the choices do not hold.
      {{"--layout"}, Refused(Missing, "layout")},
      {{"-l"}, Refused(Missing, "layout")},
      {{"-q", "--target"}, Refused(UnknownShort, "q")},
      {{"--target"}, Refused(Missing, "target")},
      {{"--layout=dvorak"}, invalid("dvorak", "layout")},
      {{"--layout", "US"}, invalid("US", "layout")},
      {{"--layout="}, invalid("", "layout")},
      {{"-lx", "--help"}, invalid("x", "layout")},
      {{"--history=x"}, Refused(NoArgument, "history")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.arguments));
    ExpectOutcome(ReadWith(ArgumentOptions, c.arguments), c.outcome);
  }
}

// An option that works only with another: refused without it, wherever
// the other comes; the refusal names both.
TEST(CommandLine, AnOptionThatNeedsAnotherIsRefusedWithoutIt) {
  constexpr OptionSpec NeedingOptions[] = {
      {Option::Quiet, 'q', "quiet", false, false},
      {Option::Version,
       0,
       "target",
       false,
       false,
       true,
       {},
       nullptr,
       {},
       Option::Quiet},
      {Option::Help, 0, "help", true, false},
  };
  const auto needed = [](std::initializer_list<Option> options) {
    Outcome o = Refused(Refusal::OptionNeeded, "target", options);
    o.refusedOption = "quiet";
    return o;
  };
  struct Case {
    std::vector<const char*> arguments;
    Outcome outcome;
  };
  const Case cases[] = {
      {{"--target=1"}, needed({Version})},
      {{"--target", "1", "--target=2"}, needed({Version})},
      {{"--target=1", "-q"}, WithArguments("1", "", With({Version, Quiet}))},
      {{"-q", "--target", "1"}, WithArguments("1", "", With({Version, Quiet}))},
      {{"-q"}, With({Quiet})},
      // What ends the reading comes first.
      {{"--target=1", "--help"}, WithArguments("1", "", With({Help, Version}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.arguments));
    ExpectOutcome(ReadWith(NeedingOptions, c.arguments), c.outcome);
  }
}

TEST(CommandLine, TheTargetTellsItsRangeAndNeedsTheLessons) {
  struct Case {
    std::vector<const char*> arguments;
    std::string line;
  };
  const Case cases[] = {
      {{"--learn", "--target=59"},
       "pnt: invalid argument '59' for '--target' (60 to 900); try 'pnt "
       "--help'\n"},
      {{"--target", "901"},
       "pnt: invalid argument '901' for '--target' (60 to 900); try 'pnt "
       "--help'\n"},
      {{"--target", "175"},
       "pnt: option '--target' works only with '--learn'; try 'pnt "
       "--help'\n"},
      // The other choices are in the help.
      {{"--lang=fr"},
       "pnt: invalid argument 'fr' for '--lang'; try 'pnt --help'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.arguments));
    const Read r = ReadWith(shell::ProgramOptions, c.arguments);
    EXPECT_EQ(r.status, CommandLineStatus::Refused);
    std::array<char, shell::RefusalLineSize> out;
    EXPECT_EQ(shell::RefusalLine(r.line, out), c.line);
  }
  EXPECT_EQ(ReadWith(shell::ProgramOptions, {"--target=175", "--learn"}).status,
            CommandLineStatus::Read);
}

TEST(CommandLine, AnArgumentRefusedIsOneLineThatNamesItsOption) {
  struct Case {
    std::vector<const char*> arguments;
    std::string line;
  };
  const Case cases[] = {
      {{"--layout"},
       "pnt: option '--layout' needs an argument; try 'pnt --help'\n"},
      {{"-l"}, "pnt: option '--layout' needs an argument; try 'pnt --help'\n"},
      {{"--layout=dvorak"},
       "pnt: invalid argument 'dvorak' for '--layout'; try 'pnt --help'\n"},
      {{"-l", "\x1b]0;x\x07"},
       "pnt: invalid argument '?]0;x?' for '--layout'; try 'pnt --help'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.arguments));
    const Read r = ReadWith(ArgumentOptions, c.arguments);
    EXPECT_EQ(r.status, CommandLineStatus::Refused);
    std::array<char, shell::RefusalLineSize> out;
    EXPECT_EQ(shell::RefusalLine(r.line, out), c.line);
  }
}

std::string LineFor(const std::vector<const char*>& arguments) {
  const Read r = ReadWith(shell::ProgramOptions, arguments);
  EXPECT_EQ(r.status, CommandLineStatus::Refused);
  std::array<char, shell::RefusalLineSize> out;
  return std::string(shell::RefusalLine(r.line, out));
}

TEST(CommandLine, ARefusalIsOneLineThatNamesWhatWasRefused) {
  struct Case {
    std::vector<const char*> arguments;
    std::string line;
  };
  const std::string long64(64, 'a');
  const std::string long65 = long64 + "b";
  // "é" is two bytes in UTF-8: a cut never splits it.
  const std::string splitAt64 = std::string(63, 'a') + "\xc3\xa9";
  const Case cases[] = {
      {{"--bogus"}, "pnt: unknown option '--bogus'; try 'pnt --help'\n"},
      {{"--bogus=1"}, "pnt: unknown option '--bogus=1'; try 'pnt --help'\n"},
      {{"-qx"}, "pnt: unknown option '-x'; try 'pnt --help'\n"},
      {{"--quiet=1"},
       "pnt: option '--quiet' takes no argument; try 'pnt --help'\n"},
      {{"file"}, "pnt: unexpected argument 'file'; try 'pnt --help'\n"},
      {{""}, "pnt: unexpected argument ''; try 'pnt --help'\n"},
      // Control characters never reach the terminal.
      {{"a\x1b[2Jb\nc\x7f"},
       "pnt: unexpected argument 'a?[2Jb?c?'; try 'pnt --help'\n"},
      {{"--\t"}, "pnt: unknown option '--?'; try 'pnt --help'\n"},
      // Nor do those from 80h to 9Fh, alone or in UTF-8 (C2 80 to C2 9F).
      {{"-\x9b"}, "pnt: unknown option '-?'; try 'pnt --help'\n"},
      {{"\xc2\x9b"
        "2J\xc2\x80\xc2\x9f"},
       "pnt: unexpected argument '?2J?"
       "?'; try 'pnt --help'\n"},
      {{"\x97\xfb\x8f\x4b"},  // CP932 bytes, C1 to a UTF-8 terminal
       "pnt: unexpected argument '?\xfb?K'; try 'pnt --help'\n"},
      // Characters above ASCII go out as they came.
      {{"\xc3\xa9t\xc3\xa9"},
       "pnt: unexpected argument '\xc3\xa9t\xc3\xa9'; try 'pnt --help'\n"},
      {{"\xc2\xa0\xe2\x80\xa8\xf0\x9f\x98\x80"},
       "pnt: unexpected argument '\xc2\xa0\xe2\x80\xa8\xf0\x9f\x98\x80'; try "
       "'pnt --help'\n"},
      {{long64.c_str()},
       "pnt: unexpected argument '" + long64 + "'; try 'pnt --help'\n"},
      {{long65.c_str()},
       "pnt: unexpected argument '" + long64 + "...'; try 'pnt --help'\n"},
      {{splitAt64.c_str()},
       "pnt: unexpected argument '" + std::string(63, 'a') +
           "...'; try 'pnt --help'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.arguments));
    EXPECT_EQ(LineFor(c.arguments), c.line);
  }
}

TEST(CommandLine, ALongRefusalStillFitsItsLine) {
  const std::string huge(100000, 'x');
  const std::string hugeOption = "--" + huge + "=" + huge;
  for (const std::string& argument : {huge, hugeOption}) {
    const std::string line = LineFor({argument.c_str()});
    EXPECT_LE(line.size(), shell::RefusalLineSize);
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_NE(line.find("...'; try 'pnt --help'"), std::string::npos) << line;
  }
}

TEST(CommandLine, TheHelpListsEveryOptionAndTheFiles) {
  const std::string_view help = shell::HelpText();
  EXPECT_TRUE(help.starts_with("Usage: pnt [OPTION]...\n")) << help;
  EXPECT_TRUE(help.ends_with("\n"));
  for (const OptionSpec& entry : shell::ProgramOptions) {
    const std::string name = "--" + std::string(entry.longName) + " ";
    SCOPED_TRACE(name);
    // "  -q, --quiet" or "      --help" at the start of a line: the short
    // name first when there is one, in the columns of the others.
    const std::string lead = entry.shortName != 0
                                 ? std::string("  -") + entry.shortName + ", "
                                 : std::string(6, ' ');
    EXPECT_NE(help.find("\n" + lead + name), std::string_view::npos) << help;
  }
  for (const std::string_view file : {"pnt.eng", "pnt.dat", "pnt.log"}) {
    EXPECT_NE(help.find("  " + std::string(file) + "  "), std::string::npos)
        << file;
  }
  std::size_t start = 0;
  for (std::size_t end = help.find('\n'); end != std::string_view::npos;
       start = end + 1, end = help.find('\n', start)) {
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
  }
}

TEST(CommandLine, TheVersionNamesTheProgramItsVersionAndItsLicense) {
  const std::string_view version = shell::VersionText();
  EXPECT_TRUE(
      version.starts_with("pnt 1.0\n"
                          "Copyright (c) 2026 the pnt developers\n"
                          "License MIT: "))
      << version;
  EXPECT_TRUE(version.ends_with("\n"));
}

}  // namespace
