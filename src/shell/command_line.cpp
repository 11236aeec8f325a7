// shell/command_line.cpp: the command line, read as GNU programs read theirs.
#include "shell/command_line.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <optional>

#include "coach/lesson.hpp"
#include "po/en.hpp"
#include "po/ja.hpp"
#include "records/goal_days.hpp"
#include "records/lesson_record.hpp"

namespace shell {

namespace {

constexpr char OptionLead = '-';
constexpr std::string_view OptionsEnd = "--";
constexpr char ArgumentMark = '=';

// How one word of the command line left the reading.
enum class Step : std::uint8_t { Next, Ended, Refused };

Step Refuse(CommandLine& line, Refusal refusal, std::string_view refused) {
  line.refusal = refusal;
  line.refused = refused;
  return Step::Refused;
}

// The words of the command line from the one being read on, so that an
// option can take the next word as its argument.
struct Words {
  std::span<const char* const> all;
  std::size_t next = 0;  // the word after the one being read
};

Step Take(const OptionSpec& entry, CommandLine& line) {
  line.given[static_cast<std::size_t>(entry.option)] = true;
  return entry.endsReading ? Step::Ended : Step::Next;
}

// Takes entry with its argument: value when the word held one, else the
// next word, which is then used up.
Step TakeWithArgument(const OptionSpec& entry,
                      std::optional<std::string_view> value, Words& words,
                      CommandLine& line) {
  if (!value) {
    if (words.next == words.all.size()) {
      return Refuse(line, Refusal::ArgumentMissing, entry.longName);
    }
    value = words.all[words.next++];
  }
  const bool accepted =
      entry.choices.empty()
          ? entry.accepts == nullptr || entry.accepts(*value)
          : std::find(entry.choices.begin(), entry.choices.end(), *value) !=
                entry.choices.end();
  if (!accepted) {
    line.refusedOption = entry.longName;
    line.refusedAllowed = entry.allowed;
    return Refuse(line, Refusal::InvalidArgument, *value);
  }
  line.argument[static_cast<std::size_t>(entry.option)] = *value;
  return Take(entry, line);
}

// body: a word after its "--", as "name" or "name=value" (refused for an
// option that takes no argument); the name may be cut short as long as only
// one option begins with it, or is it exactly.
Step ReadLong(std::span<const OptionSpec> options, std::string_view body,
              Words& words, CommandLine& line) {
  const std::size_t mark = body.find(ArgumentMark);
  const std::string_view name = body.substr(0, mark);
  if (name.empty()) return Refuse(line, Refusal::UnknownOption, body);
  const OptionSpec* found = nullptr;
  bool ambiguous = false;
  for (const OptionSpec& entry : options) {
    if (entry.longName == name) {
      found = &entry;
      ambiguous = false;
      break;
    }
    if (entry.longName.starts_with(name)) {
      ambiguous = found != nullptr;
      found = &entry;
    }
  }
  if (found == nullptr) return Refuse(line, Refusal::UnknownOption, body);
  if (ambiguous) return Refuse(line, Refusal::AmbiguousOption, body);
  const bool valueGiven = mark != std::string_view::npos;
  if (found->takesArgument) {
    std::optional<std::string_view> value;
    if (valueGiven) {
      body.remove_prefix(mark + 1);
      value = body;
    }
    return TakeWithArgument(*found, value, words, line);
  }
  if (valueGiven) {
    return Refuse(line, Refusal::ArgumentNotAllowed, found->longName);
  }
  return Take(*found, line);
}

// letters: a word after its "-", one short option each, but that an option
// that takes an argument has the rest of the word as it, when there is a
// rest.
Step ReadShort(std::span<const OptionSpec> options, std::string_view letters,
               Words& words, CommandLine& line) {
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const auto found =
        std::find_if(options.begin(), options.end(), [&](const OptionSpec& s) {
          return s.shortName != 0 && s.shortName == letters[i];
        });
    if (found == options.end()) {
      return Refuse(line, Refusal::UnknownShortOption, letters.substr(i, 1));
    }
    if (found->takesArgument) {
      std::string_view rest = letters;
      rest.remove_prefix(i + 1);
      return TakeWithArgument(*found,
                              rest.empty() ? std::nullopt : std::optional(rest),
                              words, line);
    }
    const Step step = Take(*found, line);
    if (step != Step::Next) return step;
  }
  return Step::Next;
}

// How a refusal is told: the words before the refused text, the dashes
// that go before it, and the words after it.
struct RefusalForm {
  std::string_view lead;
  std::string_view dashes;
  std::string_view tail;
};
constexpr RefusalForm RefusalForms[] = {
    {"", "", ""},                                 // None
    {"unknown option '", "--", "'"},              // UnknownOption
    {"unknown option '", "-", "'"},               // UnknownShortOption
    {"ambiguous option '", "--", "'"},            // AmbiguousOption
    {"option '", "--", "' takes no argument"},    // ArgumentNotAllowed
    {"option '", "--", "' needs an argument"},    // ArgumentMissing
    {"invalid argument '", "", "' for '--"},      // InvalidArgument
    {"unexpected argument '", "", "'"},           // UnexpectedArgument
    {"option '", "--", "' works only with '--"},  // OptionNeeded
};
constexpr std::string_view LineLead = "pnt: ";
constexpr std::string_view LineTail = "; try 'pnt --help'\n";
// The most bytes of a refused text shown; a longer one ends in ShownCutMark.
constexpr std::size_t MaxShownBytes = 64;
constexpr char ShownForControl = '?';
constexpr unsigned char Delete = 0x7f;
// C1, the control characters from 80h to 9Fh, and C2h, the lead byte of
// their UTF-8 forms (C2 80 to C2 9F).
constexpr unsigned char FirstC1 = 0x80;
constexpr unsigned char LastC1 = 0x9f;
constexpr unsigned char C1Lead = 0xc2;

// What closes the option's name after an invalid argument's tail or the
// name of an option needed; what goes round what an argument may be.
constexpr std::string_view OptionNameEnd = "'";
constexpr std::string_view AllowedLead = " (";
constexpr std::string_view AllowedEnd = ")";

constexpr bool FormsFit() {
  for (const RefusalForm& form : RefusalForms) {
    if (LineLead.size() + form.lead.size() + form.dashes.size() +
            MaxShownBytes + ShownCutMark.size() + form.tail.size() +
            MaxLongNameSize + OptionNameEnd.size() + AllowedLead.size() +
            MaxAllowedSize + AllowedEnd.size() + LineTail.size() >
        RefusalLineSize) {
      return false;
    }
  }
  return true;
}
static_assert(FormsFit(), "a refusal line must fit RefusalLineSize");

// A byte that continues a UTF-8 character, where a cut would split it.
constexpr bool ContinuesCharacter(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The bytes of the well-formed UTF-8 character that text begins with (a
// lead byte and as many bytes that continue it as it says); 0 when text
// does not begin with one of two bytes or more.
std::size_t Utf8CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead >= 0xf0 && lead <= 0xf4     ? 4
                             : lead >= 0xe0 && lead <= 0xef   ? 3
                             : lead >= C1Lead && lead <= 0xdf ? 2
                                                              : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!ContinuesCharacter(text[i])) return 0;
  }
  return length;
}

// True for a control character that is one byte: C0, DEL, or C1 alone.
constexpr bool IsControlByte(unsigned char b) {
  return b < ' ' || b == Delete || (b >= FirstC1 && b <= LastC1);
}

// The help's text.  Its line of --target names the range and the default
// that the command line and the lesson take: checked at compile time.
constexpr std::string_view Help =
    "Usage: pnt [OPTION]...\n"
    "  or:  pnt --history [--csv] [FILE]\n"
    "  or:  pnt --keys [--csv] [--layout NAME] [LOG]\n"
    "A typing trainer for the terminal: it learns from an English "
    "sample text\n"
    "and makes up lines of new English-like text for you to type, "
    "strictly.\n"
    "Its screens are in Japanese or English; man pnt tells of its menu.\n"
    "\n"
    "  -q, --quiet           no bell when a wrong key is typed in a "
    "practice\n"
    "  -f, --focus           practice lines that favour the characters "
    "and pairs the\n"
    "                        key file finds weakest\n"
    "      --learn           lessons from six letters to all 26: the next "
    "letter\n"
    "                        comes once every letter so far is fast and "
    "sure enough\n"
    "      --target CPM      with --learn, the speed the lessons ask for, "
    "in\n"
    "                        characters a minute: 60 to 900 (175 when not "
    "given)\n"
    "      --goal MINUTES    the minutes a day to practise: 1 to 1440 (15 when "
    "not\n"
    "                        given); the menu and --history show the days at "
    "it\n"
    "  -a, --all-keys        practice every key the sample holds: "
    "capitals, digits,\n"
    "                        punctuation and symbols, at the sample's own "
    "rates\n"
    "      --text FILE       practice lines of FILE, typed exactly, ten "
    "at a time:\n"
    "                        the next run goes on after the last page "
    "typed\n"
    "      --lang LL         the screens and this help in LL: en "
    "(English) or ja\n"
    "                        (Japanese), whatever the locale says\n"
    "      --history [FILE]  show the result log's history as a chart, "
    "from the log\n"
    "                        FILE, else pnt.log, then end\n"
    "      --csv             show the history as CSV rows instead (with "
    "or without\n"
    "                        --history); with --keys, the keys' counts\n"
    "      --keys [LOG]      show what each key costs, from the key file "
    "of the log\n"
    "                        LOG, else of pnt.log (pnt.key), then end\n"
    "      --layout NAME     the keyboard that --keys draws: jis (the "
    "default), us,\n"
    "                        dvorak, colemak, azerty or qwertz\n"
    "      --no-pager        on a terminal, views longer than it straight "
    "to it,\n"
    "                        not through the pager (PAGER, else less)\n"
    "      --help            show this help, then end\n"
    "      --version         show the version and the license, then end\n"
    "\n"
    "Exit status: 0 after Q or at the end of the input; 1 when the "
    "model does\n"
    "not fit in memory or is found broken, when the history's log, the "
    "key\n"
    "file or the text cannot be read, or when what a view shows on "
    "standard\n"
    "output cannot all be written; 2 for a command line it refuses.\n"
    "\n"
    "Its files are in the folder it starts in:\n"
    "  pnt.eng  the sample text that M reads\n"
    "  pnt.dat  the model that W writes and R reads\n"
    "  pnt.kbd  with --all-keys, the whole keyboard's model beside it\n"
    "  pnt.log  the result log, a line for every practice\n"
    "  pnt.key  what each key cost, a line for every practice that "
    "the log has\n";

// The first number in text, none when it has no digit; text is left just
// after it.
constexpr std::optional<unsigned> NextNumber(std::string_view& text) {
  const std::size_t first = text.find_first_of("0123456789");
  if (first == std::string_view::npos) return std::nullopt;
  text.remove_prefix(first);
  unsigned value = 0;
  while (!text.empty() && text[0] >= '0' && text[0] <= '9') {
    value = value * 10 + static_cast<unsigned>(text[0] - '0');
    text.remove_prefix(1);
  }
  return value;
}

// Whether the first number in text is expected; text is left just after
// it.
constexpr bool NextNumberIs(std::string_view& text, unsigned expected) {
  return NextNumber(text) == expected;
}

// The numbers an option's help and refusal tell: its range, and what it is
// without the option.
struct RangeOf {
  std::string_view usage;  // how its help line begins, in every language
  unsigned least;
  unsigned most;
  unsigned otherwise;
};
constexpr RangeOf TargetNumbers{"--target CPM ", records::MinTargetCpm,
                                records::MaxTargetCpm, coach::DefaultTargetCpm};
constexpr RangeOf GoalNumbers{"--goal MINUTES ", records::MinGoalMinutes,
                              records::MaxGoalMinutes,
                              records::DefaultGoalMinutes};

// Whether text, from its first digit, tells "LEAST to MOST" and, with
// withDefault, then " (OTHERWISE".
constexpr bool TellsRange(std::string_view text, const RangeOf& range,
                          bool withDefault) {
  if (!NextNumberIs(text, range.least) || !text.starts_with(" to ") ||
      !NextNumberIs(text, range.most)) {
    return false;
  }
  return !withDefault ||
         (text.starts_with(" (") && NextNumberIs(text, range.otherwise));
}

// Whether the help's line of the option tells its range and its default.
constexpr bool HelpTellsRange(const RangeOf& range) {
  const std::size_t at = Help.find(range.usage);
  return at != Help.npos && TellsRange(Help.substr(at), range, true);
}

static_assert(TellsRange(TargetRange, TargetNumbers, false),
              "a refusal of --target names its range");
static_assert(TellsRange(GoalRange, GoalNumbers, false),
              "a refusal of --goal names its range");
static_assert(HelpTellsRange(TargetNumbers),
              "the help names the range and the default of --target");
static_assert(HelpTellsRange(GoalNumbers),
              "the help names the range and the default of --goal");

// Where the help entry that begins at the start of text ends: at the next
// line that begins an option ("  -x" or "      --x", in a PO file after its
// opening quote), or at the end of text.
constexpr std::size_t EntryEnd(std::string_view text) {
  for (std::size_t at = text.find('\n'); at != text.npos;
       at = text.find('\n', at + 1)) {
    std::size_t next = at + 1;
    if (next < text.size() && text[next] == '"') ++next;
    while (next < text.size() && text[next] == ' ') ++next;
    if (next < text.size() && text[next] == '-') return at;
  }
  return text.size();
}

// Whether the numbers of text hold least, most and otherwise one after the
// other, whatever numbers and words a language puts round them ("1 日に", a
// day, before the range).
constexpr bool HoldsRange(std::string_view text, const RangeOf& range) {
  std::array<unsigned, 3> last{};
  std::size_t seen = 0;
  while (const std::optional<unsigned> value = NextNumber(text)) {
    last = {last[1], last[2], *value};
    if (++seen >= 3 && last[0] == range.least && last[1] == range.most &&
        last[2] == range.otherwise) {
      return true;
    }
  }
  return false;
}

// How many help entries of the option the PO file's text po has (the
// help's source and its translation alike); -1 when one of them does not
// tell its range and its default.
constexpr int LinesRight(std::string_view po, const RangeOf& range) {
  int lines = 0;
  for (std::size_t at = po.find(range.usage); at != po.npos;
       at = po.find(range.usage, at + range.usage.size())) {
    const std::string_view entry = po.substr(at);
    if (!HoldsRange(entry.substr(0, EntryEnd(entry)), range)) return -1;
    ++lines;
  }
  return lines;
}
static_assert(
    LinesRight("\"      --goal MINUTES    1 日に: 1 から 1440 (15)\n\"\n"
               "\"  -a, --all-keys\n\"",
               GoalNumbers) == 1 &&
        LinesRight("\"      --goal MINUTES    1 から 1441 (15)\n\"\n",
                   GoalNumbers) == -1 &&
        LinesRight("\"      --goal MINUTES    a\n\"\n\"  -a 1 to "
                   "1440 (15)\n\"",
                   GoalNumbers) == -1,
    "an entry's range is found past other numbers, and not in the "
    "next entry");
static_assert(LinesRight(console::po::English, TargetNumbers) >= 0 &&
                  LinesRight(console::po::English, GoalNumbers) >= 0,
              "every line of --target and of --goal in po/en.po names the "
              "range and the default");
static_assert(LinesRight(console::po::Japanese, TargetNumbers) == 2,
              "po/ja.po's help, and the source it translates, name the "
              "range and the default of --target");
static_assert(LinesRight(console::po::Japanese, GoalNumbers) == 2,
              "po/ja.po's help, and the source it translates, name the "
              "range and the default of --goal");

}  // namespace

CommandLineStatus ReadCommandLine(std::span<const OptionSpec> options,
                                  std::span<const char* const> arguments,
                                  CommandLine& line) {
  bool optionsEnded = false;
  int othersCame = 0;
  std::string_view firstOther;
  std::string_view secondOther;
  for (Words words{.all = arguments}; words.next < arguments.size();) {
    const std::string_view word = arguments[words.next++];
    if (!optionsEnded && word == OptionsEnd) {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || word.size() < 2 || word[0] != OptionLead) {
      if (othersCame == 0) firstOther = word;
      if (othersCame == 1) secondOther = word;
      ++othersCame;
      continue;
    }
    const Step step =
        word[1] == OptionLead
            ? ReadLong(options, word.substr(OptionsEnd.size()), words, line)
            : ReadShort(options, word.substr(1), words, line);
    if (step == Step::Refused) return CommandLineStatus::Refused;
    if (step == Step::Ended) return CommandLineStatus::Read;
  }
  for (const OptionSpec& entry : options) {
    if (!entry.needs || !line.given[static_cast<std::size_t>(entry.option)] ||
        line.given[static_cast<std::size_t>(*entry.needs)]) {
      continue;
    }
    const auto needed = std::find_if(
        options.begin(), options.end(),
        [&](const OptionSpec& s) { return s.option == entry.needs; });
    assert(needed != options.end());
    line.refusedOption = needed->longName;
    static_cast<void>(Refuse(line, Refusal::OptionNeeded, entry.longName));
    return CommandLineStatus::Refused;
  }
  const bool operandTaken =
      std::any_of(options.begin(), options.end(), [&](const OptionSpec& s) {
        return s.takesOperand && line.given[static_cast<std::size_t>(s.option)];
      });
  if (othersCame > (operandTaken ? 1 : 0)) {
    static_cast<void>(Refuse(line, Refusal::UnexpectedArgument,
                             operandTaken ? secondOther : firstOther));
    return CommandLineStatus::Refused;
  }
  line.operand = firstOther;
  line.operandGiven = othersCame > 0;
  return CommandLineStatus::Read;
}

std::string_view RefusalLine(const CommandLine& line,
                             std::span<char, RefusalLineSize> out) {
  assert(line.refusal != Refusal::None);
  const RefusalForm& form =
      RefusalForms[static_cast<std::size_t>(line.refusal)];
  std::size_t length = 0;
  const auto put = [&](std::string_view text) {
    std::copy(text.begin(), text.end(), out.subspan(length).begin());
    length += text.size();
  };
  put(LineLead);
  put(form.lead);
  put(form.dashes);
  length += ShownText(line.refused, MaxShownBytes, out.subspan(length));
  put(form.tail);
  if (line.refusal == Refusal::InvalidArgument ||
      line.refusal == Refusal::OptionNeeded) {
    put(line.refusedOption.substr(0, MaxLongNameSize));
    put(OptionNameEnd);
  }
  if (line.refusal == Refusal::InvalidArgument &&
      !line.refusedAllowed.empty()) {
    put(AllowedLead);
    put(line.refusedAllowed.substr(0, MaxAllowedSize));
    put(AllowedEnd);
  }
  put(LineTail);
  return std::string_view(out.data(), length);
}

std::size_t ShownText(std::string_view text, std::size_t maxBytes,
                      std::span<char> out) {
  const bool cut = text.size() > maxBytes;
  if (cut) {
    std::size_t end = maxBytes;
    while (end > 0 && ContinuesCharacter(text[end])) --end;
    text = text.substr(0, end);
  }
  std::size_t length = 0;
  while (!text.empty()) {
    const std::size_t character = Utf8CharacterLength(text);
    const auto first = static_cast<unsigned char>(text[0]);
    const bool control =
        character == 0 ? IsControlByte(first)
                       : character == 2 && first == C1Lead &&
                             static_cast<unsigned char>(text[1]) <= LastC1;
    const std::size_t taken = std::max<std::size_t>(character, 1);
    if (control) {
      out[length++] = ShownForControl;
    } else {
      std::copy_n(text.begin(), taken,
                  out.begin() + static_cast<std::ptrdiff_t>(length));
      length += taken;
    }
    text.remove_prefix(taken);
  }
  if (cut) {
    std::copy(ShownCutMark.begin(), ShownCutMark.end(),
              out.begin() + static_cast<std::ptrdiff_t>(length));
    length += ShownCutMark.size();
  }
  return length;
}

bool IsTarget(std::string_view argument) {
  return records::TargetOfText(argument).has_value();
}

bool IsGoal(std::string_view argument) {
  return records::GoalOfText(argument).has_value();
}

practice::KeyboardLayout LayoutOf(std::string_view argument) {
  const auto* found =
      std::find(std::begin(LayoutNames), std::end(LayoutNames), argument);
  return found == std::end(LayoutNames) ? practice::KeyboardLayout::Jis
                                        : static_cast<practice::KeyboardLayout>(
                                              found - std::begin(LayoutNames));
}

std::string_view HelpText() { return Help; }

std::string_view VersionText() {
  return "pnt " PNT_VERSION
         "\n"
         "Copyright (c) " PNT_COPYRIGHT
         "\n"
         "License MIT: <https://opensource.org/licenses/MIT>\n"
         "This is free software: you are free to change and redistribute "
         "it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace shell
