// shell/practice_commands.cpp: the practice and the data test.
#include "shell/practice_commands.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "coach/line_choice.hpp"
#include "console/clock.hpp"
#include "console/dialogue.hpp"
#include "console/files.hpp"
#include "console/keyboard.hpp"
#include "console/memory.hpp"
#include "console/messages.hpp"
#include "console/name.hpp"
#include "console/screen.hpp"
#include "console/text_file.hpp"
#include "practice/scoring.hpp"
#include "practice/typing.hpp"
#include "records/key_file.hpp"
#include "records/result_log.hpp"
#include "shell/coaching.hpp"
#include "shell/figures.hpp"
#include "shell/focus.hpp"
#include "shell/goal.hpp"
#include "shell/lesson.hpp"
#include "shell/model_commands.hpp"
#include "shell/own_text.hpp"
#include "text/generator.hpp"
#include "text/key_lines.hpp"
#include "text/pages.hpp"

namespace shell {

namespace {

using console::Input;
namespace msg = console::msg;

// Lines one data test shows.
constexpr int DataTestLineCount = 20;

// An append waits this long for another program that holds the log, far
// longer than another instance holds it, and tries again at the pace of the
// sign of work that shows meanwhile.
constexpr std::uint64_t LogWaitMs = 2000;
constexpr auto LogRetryMs =
    static_cast<std::uint32_t>(console::WorkSignIntervalMs);
// The data test's lines, each with its CR LF, are added to the log whole.
static_assert(DataTestLineCount * (console::TextSize + 1) <=
                  console::FileBufferSize,
              "the data test's lines must fit one append");

// The start of the practice and of the data test: a model is needed (with
// --all-keys, the whole keyboard's), and the text begins a sentence.
bool StartGeneratedText(Session& s) {
  if (s.allKeys.on && !model::KeyModelPresent(s.allKeys.model)) {
    console::WriteLine(msg::LoadModelFirst);
    console::WriteNewLine();
    return false;
  }
  if (!ModelOrRequest(s.model, msg::LoadModelFirst)) return false;
  s.flags = text::StartOfText;
  return true;
}

// The choice of s's lines: with --all-keys the whole keyboard's (in the
// course past the letters, kept to its keys), unless a lesson's letters
// are still to learn; a lesson's with --learn; else weighted toward what
// the focus favours, while it favours something and the table can be
// prepared; else the model's own.  Nothing, with why on the screen, when a
// lesson's lines cannot be made.
std::optional<coach::LineChoice> ChoiceOfSession(const Session& s) {
  const LessonState& lesson = s.lesson;
  if (s.allKeys.on && (lesson.note == LessonNote::Off || lesson.inCourse)) {
    std::optional<coach::LineChoice> choice(std::in_place);
    coach::ChooseKeyLines(lesson.inCourse ? &lesson.lesson : nullptr,
                          lesson.inCourse ? &lesson.course : nullptr,
                          lesson.target, *choice);
    if (!lesson.inCourse && s.focus.note == FocusNote::Favouring) {
      const coach::KeyFocus& f = s.focus.keys;
      choice->mode = records::FocusMode;
      std::copy_n(f.keys.begin(), f.keyCount, choice->focusKeys.begin());
      choice->focusKeyCount = f.keyCount;
    }
    return choice;
  }
  coach::Coaching coaching;
  if (s.focus.note == FocusNote::Favouring) coaching.favoured = &s.focus.focus;
  if (s.lesson.note == LessonNote::Ready) {
    coaching.lesson = &s.lesson.lesson;
    coaching.target = s.lesson.target;
  }
  coach::LineChoice choice;
  if ((s.lesson.note != LessonNote::Off && coaching.lesson == nullptr) ||
      coach::ChooseLines(s.model, coaching, choice) !=
          coach::ChoiceStatus::Made) {
    console::WriteLine(s.lesson.note == LessonNote::NoWayOn ? msg::LessonNoWayOn
                                                            : msg::OutOfMemory);
    console::WriteNewLine();
    return std::nullopt;
  }
  return choice;
}

// The next line of a practice or a data test, by choice, into line; its
// length.  The whole keyboard's, when choice is of them.
std::uint16_t DrawLine(Session& s, const coach::LineChoice& choice,
                       console::Text& line) {
  if (choice.wholeKeyboard) {
    const text::CharWeights* favour = choice.kept ? &choice.keyWeights
                                      : s.focus.note == FocusNote::Favouring
                                          ? &s.focus.keys.weights
                                          : nullptr;
    return text::GenerateKeyLine(s.allKeys.model, s.allKeys.window, s.random,
                                 line, favour, choice.kept);
  }
  return coach::DrawLine(s.model, choice, s.window, s.flags, s.random, line);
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

enum class LineEnd : std::uint8_t { Typed, Abandoned, InputEnded };

// The line, with "^M" after it, telling the user to close it with Enter.
void ShowLine(std::span<const char> line) {
  console::WriteText(line);
  console::WriteLine(msg::PressEnter);
}

// What a wrong key shows on a terminal, at the cursor: the character due,
// marked, or a marked blank where Enter is due (erased when Enter comes).
constexpr char EnterDueMark = ' ';
constexpr std::string_view EraseEnterMark = " \b";

// Has the user type the practice's line (of a page, when page is not
// null): every key through the practice's step, shown as it says, until the
// line is closed or abandoned.  A wrong key rings the bell (but with -q)
// and marks the character due, which the right key then writes over.  A
// come-back from a stop is told to the step, and on a terminal shows the
// line and what was typed of it again, since the shell has written over
// them.
LineEnd TypeLine(const Session& s, practice::Practice& p,
                 const text::PageLine* page) {
  bool enterMarked = false;
  for (;;) {
    console::TimedKey key;
    console::Stop stop;
    switch (console::ReadTimedKey(key, stop)) {
    case console::KeyWait::Ended: return LineEnd::InputEnded;
    case console::KeyWait::CameBack:
      practice::CountStop(p, stop);
      if (console::ScreenIsTerminal() && page != nullptr) {
        console::WriteNewLine();
        ShowPageLine(*page, true);
        ShowTypedPart(*page, p.cursor);
      } else if (console::ScreenIsTerminal()) {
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
      if (page != nullptr) ShowPassedAt(*page, p.cursor);
      break;
    case practice::KeyOutcome::Miss: {
      if (s.missBell) console::RingBell();
      const bool enterDue = p.cursor == p.length;
      enterMarked =
          console::MarkAtCursor(enterDue ? EnterDueMark : p.line[p.cursor]) &&
          enterDue;
      break;
    }
    case practice::KeyOutcome::LineClosed:
      if (enterMarked) console::WriteText(EraseEnterMark);
      return LineEnd::Typed;
    case practice::KeyOutcome::Abandoned: return LineEnd::Abandoned;
    }
  }
}

// The close of a completed practice: the log line while the log is on, and
// after it the line of its keys in the key file (the sign of work while
// either waits for its file, and their errors, if any, first), then speed,
// miss rate and score, a cheer for a new best, and the comment; then, with
// focus or a lesson, the key file read again.  mode is what its key line
// tells of the lines.
void ReportResults(Session& s, const practice::Practice& p,
                   const records::KeyLineMode& mode,
                   const console::DateTime& finishedAt) {
  using namespace console;
  WriteNewLine();
  const practice::PracticeReport report =
      practice::ClosePractice(p.totals, s.highScore);
  const practice::Results& r = report.results;
  const auto appendResults = [&] {
    return records::AppendLogLine(s.log, r.score, r.speed, r.missRate,
                                  finishedAt);
  };
  const records::LogStatus logged =
      s.log.enabled ? WhileInUse(appendResults(), appendResults)
                    : records::LogStatus::Ok;
  // A key line goes with its log line alone, so that every line of the key
  // file has one in the log.
  if (Added(s.log.fileName, logged) && s.log.enabled) {
    records::KeyLineMode withFigures = mode;
    withFigures.figures = ScreenIsTerminal();
    const auto appendKeys = [&] {
      return records::AppendKeyLine(s.log, p.keys, finishedAt, withFigures);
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
    FollowKeyFile(s);
  }
}

// The lines of a practice or a data test: the next page of the own text,
// or the choice of the generated lines.  False when there are none, which
// has been told.
bool StartText(Session& s, console::Zeroed<text::Page>& page,
               std::optional<coach::LineChoice>& choice) {
  if (s.text.note != TextNote::Off) {
    page = console::TakeZeroed<text::Page>();
    if (page.value == nullptr || !WherePageBegins(s.log, s.text)) {
      console::WriteLine(msg::OutOfMemory);
      console::WriteNewLine();
      return false;
    }
    return TakePage(s.text, *page.value);
  }
  if (!StartGeneratedText(s)) return false;
  choice = ChoiceOfSession(s);
  return choice.has_value();
}

}  // namespace

CommandEnd RunPractice(Session& s) {
  using namespace console;
  std::optional<coach::LineChoice> choice;
  console::Zeroed<text::Page> ownPage;
  if (!StartText(s, ownPage, choice)) return CommandEnd::BackToMenu;
  const text::Page* const page = ownPage.value;
  // Taken zeroed: a practice writes only the pages of the keys it counts.
  const Zeroed<practice::Practice> taken = TakeZeroed<practice::Practice>();
  if (taken.value == nullptr) {
    WriteLine(msg::OutOfMemory);
    WriteNewLine();
    return CommandEnd::BackToMenu;
  }
  practice::Practice& p = *taken.value;
  DateTime lineEnd;
  const std::size_t lines = page ? page->count : practice::LineCount;
  for (std::size_t n = 0; n < lines; ++n) {
    Text line{};
    const text::PageLine* pageLine = page ? &page->lines[n] : nullptr;
    const std::uint16_t length =
        page ? pageLine->length : DrawLine(s, *choice, line);
    if (page) {
      line = pageLine->typed;
      ShowPageLine(*pageLine, true);
      ShowTypedPart(*pageLine, 0);
    } else {
      ShowLine(line);
    }
    DateTime shownAt;
    GetDateTime(shownAt);
    practice::StartLine(p, std::string_view(line.data(), length), shownAt,
                        MonotonicMs());
    switch (TypeLine(s, p, pageLine)) {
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
  const console::ScreenMark results = console::MarkScreen();
  ReportResults(s, p,
                page ? TextLineMode(s.text) : coach::KeyLineModeOf(*choice),
                lineEnd);
  s.resultLines = console::LinesSince(results);
  if (page) PageTyped(s.text);
  return CommandEnd::BackToMenu;
}

CommandEnd DataTest(Session& s) {
  std::optional<coach::LineChoice> choice;
  console::Zeroed<text::Page> ownPage;
  if (!StartText(s, ownPage, choice)) return CommandEnd::BackToMenu;
  const text::Page* const page = ownPage.value;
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
  const std::size_t lines = page ? page->count : DataTestLineCount;
  console::Text line{};
  for (std::size_t n = 0; n < lines; ++n) {
    if (page) {
      line = page->lines[n].typed;
      ShowPageLine(page->lines[n], false);
    } else {
      static_cast<void>(DrawLine(s, *choice, line));
      console::WriteLine(line);
    }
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

}  // namespace shell
