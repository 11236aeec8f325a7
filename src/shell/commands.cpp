// shell/commands.cpp: the commands of the menu.
#include "shell/commands.hpp"

#include <optional>
#include <span>
#include <string_view>

#include "coach/focus.hpp"
#include "coach/lesson.hpp"
#include "console/clock.hpp"
#include "console/dialogue.hpp"
#include "console/files.hpp"
#include "console/keyboard.hpp"
#include "console/keys.hpp"
#include "console/line_editor.hpp"
#include "console/memory.hpp"
#include "console/messages.hpp"
#include "console/name.hpp"
#include "console/process.hpp"
#include "console/screen.hpp"
#include "console/text_file.hpp"
#include "model/extraction.hpp"
#include "model/model_file.hpp"
#include "model/normalise.hpp"
#include "practice/scoring.hpp"
#include "practice/typing.hpp"
#include "records/key_file.hpp"
#include "records/result_log.hpp"
#include "shell/figures.hpp"
#include "shell/focus.hpp"
#include "shell/goal.hpp"
#include "shell/installed_sample.hpp"
#include "shell/lesson.hpp"
#include "text/generator.hpp"
#include "text/random.hpp"
#include "text/weighting.hpp"

namespace shell {

namespace {

using console::Input;
namespace msg = console::msg;

constexpr std::string_view DefaultSampleName = "pnt.eng";
constexpr std::string_view DefaultModelName = "pnt.dat";
// Lines one data test shows.
constexpr int DataTestLineCount = 20;
// The parts of a model file that a save and a load report, one line each:
// the records of each level, then the counters.
constexpr int ModelFileParts = model::Levels + 1;

// While a sample is read, a terminal shows a sign of work this often, so
// that a slow or endless sample never looks like a hang: a spinner's usual
// pace, under a tenth of a second with room for a slow read.
constexpr std::uint64_t WorkSignIntervalMs = 80;

// An append waits this long for another program that holds the log, far
// longer than another instance holds it, and tries again at the pace of the
// sign of work that shows meanwhile.
constexpr std::uint64_t LogWaitMs = 2000;
constexpr auto LogRetryMs = static_cast<std::uint32_t>(WorkSignIntervalMs);
// The data test's lines, each with its CR LF, are added to the log whole.
static_assert(DataTestLineCount * (console::TextSize + 1) <=
                  console::FileBufferSize,
              "the data test's lines must fit one append");

// How a file named at a prompt is opened.
enum class Opening : std::uint8_t { Read, Replace };

// Opens name as opening says, and tells the user: "おーぷん: [name]" when
// it opened, else the error line that ends in failureTail.
bool OpenReported(console::File& file, const console::Name& name,
                  Opening opening, console::DialogueText failureTail) {
  const console::FileStatus status =
      opening == Opening::Read
          ? console::OpenFile(file, name, console::FileMode::Read)
          : console::OpenReplacement(file, name);
  if (status != console::FileStatus::Ok) {
    console::WriteNameLine(msg::ErrorLead, name, failureTail);
    return false;
  }
  console::WriteNameLine(msg::OpenedLead, name, msg::OpenedTail);
  return true;
}

// Asks for the name of a file to read at prompt (an empty answer takes
// defaultName) and opens it, as OpenReported tells.  Nothing when it is
// open; else how the command ends.
std::optional<CommandEnd> AskAndOpen(console::DialogueText prompt,
                                     const console::Name& defaultName,
                                     console::DialogueText failureTail,
                                     console::Name& name, console::File& file) {
  if (console::AskFileName(prompt, defaultName, name) == Input::Ended) {
    return CommandEnd::InputEnded;
  }
  if (!OpenReported(file, name, Opening::Read, failureTail)) {
    return CommandEnd::BackToMenu;
  }
  return std::nullopt;
}

// The sample M offers: the one installed with the program when the folder
// has no pnt.eng, else pnt.eng.
console::Name OfferedSample() {
  const console::Name here = console::NameOfText(DefaultSampleName);
  console::Name installed;
  if (FindInstalledSample(installed) && !console::FileExists(here) &&
      console::FileExists(installed)) {
    return installed;
  }
  return here;
}

// The request for a model, with the empty line after it, when there is
// none; false then.
bool ModelOrRequest(const model::MarkovModel& m,
                    console::DialogueText request) {
  if (model::ModelPresent(m)) return true;
  console::WriteLine(request);
  console::WriteNewLine();
  return false;
}

// The start of the practice and of the data test: a model is needed, and
// the text begins a sentence.
bool StartGeneratedText(Session& s) {
  if (!ModelOrRequest(s.model, msg::LoadModelFirst)) return false;
  s.flags = text::StartOfText;
  return true;
}

// The choice that the lines of a practice or of a data test are drawn by:
// the model's own while table is none, else the table's; and what the
// practice's line in the key file tells of it.
struct LineChoice {
  console::Zeroed<text::ChoiceTable> table;
  std::string_view mode = records::NormalMode;
  std::array<practice::KeyIndex, records::MaxFocusKeys> focusKeys{};
  std::size_t focusKeyCount = 0;
  // In a lesson: its letters and those to come, as fields of the key line,
  // and its target; none without one.
  std::array<char, coach::LessonSetTextSize> set{};
  std::size_t setLength = 0;
  std::array<char, coach::LessonSetTextSize> next{};
  std::size_t nextLength = 0;
  coach::TargetCpm target = 0;
};

// Prepares a table for s's model by weights and set into choice.  False,
// with choice as it was, when memory is short or the table cannot be
// prepared (text::PrepareChoice).
bool PrepareTable(const Session& s, const text::Weights& weights,
                  text::CodeSet set, LineChoice& choice) {
  auto table = console::TakeZeroed<text::ChoiceTable>();
  const auto scratch = console::TakeZeroed<text::ChoiceScratch>();
  if (table.value == nullptr || scratch.value == nullptr ||
      text::PrepareChoice(s.model, weights, set, *scratch.value,
                          *table.value) != text::ChoiceStatus::Ready) {
    return false;
  }
  choice.table = std::move(table);
  return true;
}

// The focus characters of f into choice.
void TakeFocusKeys(const coach::Focus& f, LineChoice& choice) {
  for (const model::CharCode code : std::span(f.codes).first(f.codeCount)) {
    choice.focusKeys[choice.focusKeyCount++] = coach::KeyOfCode(code);
  }
}

// The choice of a lesson's lines: kept to its letters, favouring its
// newest letter (and what the focus favours, while it favours something).
// Nothing, with why on the screen, when they cannot be made.
std::optional<LineChoice> LessonChoice(const Session& s) {
  LineChoice choice;
  const coach::Lesson& lesson = s.lesson.lesson;
  const bool favouring = s.focus.note == FocusNote::Favouring;
  if (s.lesson.note != LessonNote::Ready ||
      !PrepareTable(
          s,
          coach::LessonWeights(
              lesson, favouring ? s.focus.focus.weights : text::Weights{}),
          coach::LessonCodes(lesson.set), choice)) {
    console::WriteLine(s.lesson.note == LessonNote::NoWayOn ? msg::LessonNoWayOn
                                                            : msg::OutOfMemory);
    console::WriteNewLine();
    return std::nullopt;
  }
  choice.mode = records::LearnMode;
  if (favouring) TakeFocusKeys(s.focus.focus, choice);
  choice.setLength = coach::LessonSetText(lesson.set, choice.set);
  choice.nextLength = coach::LessonSetText(lesson.toCome, choice.next);
  choice.target = s.lesson.target;
  return choice;
}

// The choice of s's lines: a lesson's with --learn; else weighted toward
// what the focus favours, while it favours something and the table can be
// prepared; else the model's own.  Nothing, with why on the screen, when a
// lesson's lines cannot be made.
std::optional<LineChoice> ChoiceOfSession(const Session& s) {
  if (s.lesson.note != LessonNote::Off) return LessonChoice(s);
  LineChoice choice;
  const coach::Focus& f = s.focus.focus;
  if (s.focus.note != FocusNote::Favouring ||
      !PrepareTable(s, f.weights, text::EveryCode, choice)) {
    return choice;
  }
  choice.mode = records::FocusMode;
  TakeFocusKeys(f, choice);
  return choice;
}

// The next line of a practice or a data test, by choice, into line; its
// length.
std::uint16_t DrawLine(Session& s, const LineChoice& choice,
                       console::Text& line) {
  if (choice.table.value == nullptr) {
    return text::GenerateLine(s.model, s.window, s.flags, s.random, line);
  }
  return text::GenerateLine(s.model, *choice.table.value, s.window, s.flags,
                            s.random, line);
}

// A line the user does not see, to move the generator on from where the
// window now stands.
void WarmUp(Session& s) {
  console::Text line{};
  static_cast<void>(
      text::GenerateLine(s.model, s.window, s.flags, s.random, line));
}

void ReportReduction(const model::ContextWindow& window) {
  console::WriteText(msg::ReductionReport);
  for (std::size_t p = 0; p < model::Levels; ++p) {
    console::WriteChar(model::CodeToChar(window[p]));
  }
  console::WriteNewLine();
  console::WriteLine(msg::Reduction);
}

// Between two tries at a log that another program holds: a sign of work on
// a terminal, then a pause.  False, with neither, once the wait that ends at
// giveUpAtMs is over.
bool WaitForLog(std::uint64_t giveUpAtMs) {
  if (console::MonotonicMs() >= giveUpAtMs) return false;
  console::ShowWorking();
  console::SleepMs(LogRetryMs);
  return true;
}

// Tries again as again does while another program holds the file that
// status is of, with a sign of work meanwhile, for LogWaitMs at most.
// Returns how the last try went.
template <typename Try>
records::LogStatus WhileInUse(records::LogStatus status, Try again) {
  const std::uint64_t giveUpAtMs = console::MonotonicMs() + LogWaitMs;
  while (status == records::LogStatus::InUse && WaitForLog(giveUpAtMs)) {
    status = again();
  }
  return status;
}

// Tells, in the error line of the file called name (the log or its key
// file), why nothing could be added to it; nothing when status is Ok.  True
// when it is Ok.
bool Added(const console::Name& name, records::LogStatus status) {
  using records::LogStatus;
  if (status == LogStatus::Ok) return true;
  console::WriteNameLine(msg::ErrorLead, name,
                         status == LogStatus::InUse       ? msg::LogInUse
                         : status == LogStatus::NotOpened ? msg::CannotOpen
                                                          : msg::CannotWrite);
  return false;
}

// The log's name as its prompt shows it: that of a log switched off in the
// screen's language, else its file's name.
void WriteLogName(const records::LogSetting& log) {
  if (!log.enabled &&
      std::string_view(log.fileName.shown.data()) == msg::LogOff.source) {
    console::WriteText(msg::LogOff);
  } else {
    console::WriteText(log.fileName.shown);
  }
}

enum class LineEnd : std::uint8_t { Typed, Abandoned, InputEnded };

// The line, with "^M" after it, telling the user to close it with Enter.
void ShowLine(std::span<const char> line) {
  console::WriteText(line);
  console::WriteLine(msg::PressEnter);
}

// Has the user type the practice's line: every key through the practice's
// step, shown as it says, until the line is closed or abandoned.  A
// come-back from a stop is told to the step, and on a terminal shows the
// line and what was typed of it again, since the shell has written over
// them.
LineEnd TypeLine(const Session& s, practice::Practice& p) {
  for (;;) {
    console::TimedKey key;
    console::Stop stop;
    switch (console::ReadTimedKey(key, stop)) {
    case console::KeyWait::Ended: return LineEnd::InputEnded;
    case console::KeyWait::CameBack:
      practice::CountStop(p, stop);
      if (console::ScreenIsTerminal()) {
        console::WriteNewLine();
        ShowLine(p.line);
        console::WriteText(std::span<const char>(p.line).first(p.cursor));
      }
      continue;
    case console::KeyWait::Key: break;
    }
    switch (practice::TypeKey(p, key)) {
    case practice::KeyOutcome::Echo:
      console::WriteChar(static_cast<char>(key.key));
      break;
    case practice::KeyOutcome::Miss:
      if (s.missBell) console::RingBell();
      break;
    case practice::KeyOutcome::LineClosed: return LineEnd::Typed;
    case practice::KeyOutcome::Abandoned: return LineEnd::Abandoned;
    }
  }
}

// The close of a completed practice: the log line while the log is on, and
// after it the line of its keys in the key file (the sign of work while
// either waits for its file, and their errors, if any, first), then speed,
// miss rate and score, a cheer for a new best, and the comment; then, with
// focus or a lesson, the key file read again.
void ReportResults(Session& s, const practice::Practice& p,
                   const LineChoice& choice,
                   const console::DateTime& finishedAt) {
  using namespace console;
  WriteNewLine();
  const practice::PracticeReport report =
      practice::ClosePractice(p.totals, finishedAt, s.highScore, s.log);
  const practice::Results& r = report.results;
  const records::LogStatus logged = WhileInUse(report.logged, [&] {
    return records::AppendLogLine(s.log, r.score, r.speed, r.missRate,
                                  finishedAt);
  });
  // A key line goes with its log line alone, so that every line of the key
  // file has one in the log.
  if (Added(s.log.fileName, logged) && s.log.enabled) {
    const records::KeyLineMode mode{
        .name = choice.mode,
        .focus = std::span(choice.focusKeys).first(choice.focusKeyCount),
        .set = {choice.set.data(), choice.setLength},
        .next = {choice.next.data(), choice.nextLength},
        .target = choice.target,
        .figures = ScreenIsTerminal()};
    const auto appendKeys = [&] {
      return records::AppendKeyLine(s.log, p.keys, finishedAt, mode);
    };
    if (Added(records::KeyFileName(s.log.fileName),
              WhileInUse(appendKeys(), appendKeys))) {
      CountGoalPractice(s.goal, finishedAt, p.keys.practiceMs);
    }
  }
  WriteText(msg::SpeedLead);
  WriteReal(r.speed);
  WriteLine(msg::SpeedUnit);
  WriteText(msg::MissRateLead);
  WriteReal(r.missRate);
  WriteLine(msg::Percent);
  WriteText(msg::ScoreLead);
  WriteNumber(r.score, 0);
  if (report.newBest) WriteText(msg::NewHighScore);
  WriteNewLine();
  WriteText(msg::CommentLead);
  WriteLine(report.comment);
  WriteNewLine();
  ShowPracticeFigures(p, s.layout);
  // The focus follows the key file, which may have grown: the results are
  // shown before it is read.
  if (s.log.enabled &&
      (s.focus.note != FocusNote::Off || s.lesson.note != LessonNote::Off)) {
    FlushOutput();
    ReadFocus(s.log, s.focus);
    ReadLesson(s.model, s.log, s.lesson);
  }
}

}  // namespace

CommandEnd ExtractSample(Session& s) {
  console::Name name;
  console::File file;
  if (const auto end = AskAndOpen(msg::SamplePromptLead, OfferedSample(),
                                  msg::NotFound, name, file)) {
    return *end;
  }
  model::SampleReading reading;
  if (reading.index.value == nullptr) {
    console::WriteLine(msg::OutOfMemory);
    return CommandEnd::BackToMenu;
  }
  console::WriteLine(msg::Initialising);
  model::ClearModel(s.model);
  console::WriteLine(msg::Sampling);
  std::uint64_t signDueMs = console::MonotonicMs() + WorkSignIntervalMs;
  model::SampleStep step = model::SampleStep::Reading;
  do {
    step = model::ReadSample(reading, file, s.model, s.window);
    switch (step) {
    case model::SampleStep::BlockRead:
      if (const std::uint64_t nowMs = console::MonotonicMs();
          nowMs >= signDueMs) {
        console::ShowWorking();
        signDueMs = nowMs + WorkSignIntervalMs;
      }
      break;
    case model::SampleStep::Reading: console::WriteLine(msg::Reading); break;
    case model::SampleStep::Reduced: ReportReduction(s.window); break;
    case model::SampleStep::ReductionFailed:
      ReportReduction(s.window);
      console::WriteLine(msg::ReductionFailed);
      return CommandEnd::ModelBroken;
    case model::SampleStep::TooSmall:
      console::WriteLine(msg::SampleTooSmall);
      return CommandEnd::BackToMenu;
    case model::SampleStep::CapacityLimit:
      console::WriteLine(msg::Overflow);
      break;
    case model::SampleStep::Ended: break;
    }
  } while (!model::SampleDone(step));
  console::WriteLine(msg::Normalising);
  model::NormaliseModel(s.model);
  console::WriteLine(msg::ExtractionDone);
  console::WriteNewLine();
  console::CloseFile(file);
  if (model::ModelPresent(s.model)) WarmUp(s);
  ReadLesson(s.model, s.log, s.lesson);
  return CommandEnd::BackToMenu;
}

CommandEnd SaveModel(Session& s) {
  if (!ModelOrRequest(s.model, msg::BuildModelFirst)) {
    return CommandEnd::BackToMenu;
  }
  console::Name name;
  if (console::AskFileName(msg::ModelPromptLead,
                           console::NameOfText(DefaultModelName),
                           name) == Input::Ended) {
    return CommandEnd::InputEnded;
  }
  if (console::FileExists(name)) {
    console::WriteText(msg::ErrorLead);
    console::WriteText(name.shown);
    console::WriteText(msg::ExistsOverwrite);
    bool yes = false;
    if (console::ReadYesNo(yes) == Input::Ended) return CommandEnd::InputEnded;
    if (!yes) return CommandEnd::BackToMenu;
  }
  console::File file;
  if (!OpenReported(file, name, Opening::Replace, msg::CannotOpen)) {
    return CommandEnd::BackToMenu;
  }
  for (int part = 0; part < ModelFileParts; ++part) {
    console::WriteLine(msg::Writing);
  }
  model::WriteModel(s.model, file);
  console::WriteNewLine();
  if (console::CommitReplacement(file) != console::FileStatus::Ok) {
    console::WriteNameLine(msg::ErrorLead, name, msg::CannotWrite);
  }
  return CommandEnd::BackToMenu;
}

CommandEnd LoadModel(Session& s) {
  console::Name name;
  console::File file;
  if (const auto end = AskAndOpen(msg::ModelPromptLead,
                                  console::NameOfText(DefaultModelName),
                                  msg::CannotOpen, name, file)) {
    return *end;
  }
  // The file is checked whole in tables of its own, given back at the end,
  // before anything of the model changes.
  const model::ModelTables scratch = model::CreateModelTables();
  if (scratch.value == nullptr) {
    console::WriteLine(msg::OutOfMemory);
    return CommandEnd::BackToMenu;
  }
  const model::DecodeStatus status = model::DecodeModel(file, *scratch.value);
  console::CloseFile(file);
  if (status != model::DecodeStatus::Accepted) {
    console::WriteNameLine(msg::ErrorLead, name, msg::NotModelFile);
    return CommandEnd::BackToMenu;
  }
  for (int part = 0; part < ModelFileParts; ++part) {
    console::WriteLine(msg::Loading);
  }
  model::AdoptModel(s.model, *scratch.value);
  console::WriteNewLine();
  for (model::CharCode& code : s.window) {
    code = static_cast<model::CharCode>(
        text::PickInRange(model::CodeCount, text::Random(s.random)));
  }
  WarmUp(s);
  ReadLesson(s.model, s.log, s.lesson);
  return CommandEnd::BackToMenu;
}

CommandEnd RunPractice(Session& s) {
  using namespace console;
  if (!StartGeneratedText(s)) return CommandEnd::BackToMenu;
  const std::optional<LineChoice> choice = ChoiceOfSession(s);
  if (!choice) return CommandEnd::BackToMenu;
  practice::Practice p;
  DateTime lineEnd;
  for (int n = 0; n < practice::LineCount; ++n) {
    Text line{};
    const std::uint16_t length = DrawLine(s, *choice, line);
    ShowLine(line);
    DateTime shownAt;
    GetDateTime(shownAt);
    practice::StartLine(p, std::string_view(line.data(), length), shownAt,
                        MonotonicMs());
    switch (TypeLine(s, p)) {
    case LineEnd::InputEnded: return CommandEnd::InputEnded;
    case LineEnd::Abandoned:
      WriteNewLine();
      WriteNewLine();
      return CommandEnd::BackToMenu;
    case LineEnd::Typed: break;
    }
    GetDateTime(lineEnd);
    practice::CloseLine(p, lineEnd);
    WriteNewLine();
  }
  ReportResults(s, p, *choice, lineEnd);
  return CommandEnd::BackToMenu;
}

CommandEnd SetLogFile(Session& s) {
  const auto prompt = [&s] {
    console::WriteText(msg::LogPromptLead);
    WriteLogName(s.log);
    console::WriteText(msg::NamePromptTail);
  };
  prompt();
  console::Name answer;
  if (console::ReadLine(answer) == Input::Ended) return CommandEnd::InputEnded;
  s.log = records::LogSettingFor(answer);
  ReadFocus(s.log, s.focus);
  ReadLesson(s.model, s.log, s.lesson);
  ReadGoalDay(s.log, s.goal);
  prompt();
  console::WriteNewLine();
  return CommandEnd::BackToMenu;
}

CommandEnd DataTest(Session& s) {
  if (!StartGeneratedText(s)) return CommandEnd::BackToMenu;
  const std::optional<LineChoice> choice = ChoiceOfSession(s);
  if (!choice) return CommandEnd::BackToMenu;
  bool logging = false;
  console::File file;
  if (s.log.enabled) {
    console::WriteText(msg::LogQuestion);
    bool yes = false;
    if (console::ReadYesNo(yes) == Input::Ended) return CommandEnd::InputEnded;
    if (yes) {
      const auto open = [&] { return records::OpenLogForAppend(s.log, file); };
      logging = Added(s.log.fileName, WhileInUse(open(), open));
    }
    console::WriteNewLine();
  }
  console::Text line{};
  for (int n = 0; n < DataTestLineCount; ++n) {
    static_cast<void>(DrawLine(s, *choice, line));
    console::WriteLine(line);
    if (logging) {
      console::WriteFileText(file, line);
      console::WriteFileLineEnd(file);
    }
  }
  if (logging) {
    static_cast<void>(Added(s.log.fileName, records::CommitToLog(file)));
  }
  console::WriteNewLine();
  return CommandEnd::BackToMenu;
}

void RunShell() {
  console::FlushOutput();  // the screen as it stands, before the shell's
  // A shell that cannot be started is not reported: the menu comes back.
  static_cast<void>(console::RunCommandInterpreter());
}

}  // namespace shell
