// shell/menu.cpp: start-up, the banner and the one-key menu.
#include "shell/menu.hpp"

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "coach/lesson.hpp"
#include "console/clock.hpp"
#include "console/dialogue.hpp"
#include "console/keyboard.hpp"
#include "console/keys.hpp"
#include "console/messages.hpp"
#include "console/screen.hpp"
#include "model/tables.hpp"
#include "records/goal_days.hpp"
#include "shell/coaching.hpp"
#include "shell/command_end.hpp"
#include "shell/focus.hpp"
#include "shell/goal.hpp"
#include "shell/lesson.hpp"
#include "shell/log_commands.hpp"
#include "shell/model_commands.hpp"
#include "shell/own_text.hpp"
#include "shell/practice_commands.hpp"
#include "shell/session.hpp"
#include "text/random.hpp"

namespace shell {

namespace {

constexpr std::int32_t ModelOrder = 4;  // the context length of the model

// The rows of the menu without the focus's and the lesson's lines: the
// banner's three, a blank, today's best, a blank, the keys, a blank and the
// prompt.
constexpr std::uint32_t PlainMenuRows =
    3 + 1 + 1 + 1 + std::size(console::msg::MenuLines) + 1 + 1;

// True when extraLines more lines of the menu leave the results of the
// practice just done on a terminal's screen, or when there are none.
bool ExtrasFit(const Session& s, std::uint32_t extraLines) {
  const std::uint16_t rows = console::ScreenRows();
  return s.resultLines == 0 || rows == 0 ||
         s.resultLines + PlainMenuRows + extraLines <= rows;
}

// The menu; under the results of a practice on a screen too low for them
// and the whole menu, the lines of the focus, the lesson and the text give
// way.
void DrawMenu(const Session& s) {
  using namespace console;
  WriteLine(msg::BannerTitle);
  WriteText(msg::BannerOrderLead);
  WriteNumber(ModelOrder, 0);
  WriteLine(msg::BannerOrderTail);
  WriteLine(msg::BannerAuthor);
  WriteNewLine();
  WriteText(msg::HighScoreLead);
  WriteNumber(s.highScore, 0);
  WriteLine(msg::Points);
  const ScreenMark extras = MarkScreen();
  ShowGoalLine(s.goal);
  ShowFocusLine(s.log, s.focus);
  ShowLessonLines(s.log, s.lesson);
  ShowTextLine(s.log, s.text);
  if (!ExtrasFit(s, LinesSince(extras))) static_cast<void>(TakeBack(extras));
  WriteNewLine();
  for (const DialogueText line : msg::MenuLines) {
    WriteChar('\t');
    WriteLine(line);
  }
  WriteNewLine();
  WriteText(msg::MenuPrompt);
}

// Runs the command of one key, letters in either case. Q has no case of its own: like an unknown
// key it falls to the default, and MenuLoop ends on it afterwards. A new command needs a key other
// than Q.
CommandEnd Dispatch(std::uint8_t key, Session& s) {
  switch (key) {
  case 'O':
  case 'o': RunShell(); return CommandEnd::BackToMenu;
  case 'M':
  case 'm': return ExtractSample(s);
  case 'W':
  case 'w': return SaveModel(s);
  case 'R':
  case 'r': return LoadModel(s);
  case 'T':
  case 't': return DataTest(s);
  case 'L':
  case 'l': return SetLogFile(s);
  case console::key::Enter: return RunPractice(s);
  default: return CommandEnd::BackToMenu;
  }
}

int MenuLoop(Session& s) {
  std::uint8_t menuKey = 0;  // the last key read at the menu prompt
  do {
    DrawMenu(s);
    s.resultLines = 0;
    if (console::ReadKey(menuKey) == console::Input::Ended) return EXIT_SUCCESS;
    console::EchoKey(menuKey);
    console::WriteNewLine();
    console::WriteNewLine();
    switch (Dispatch(menuKey, s)) {
    case CommandEnd::BackToMenu: break;
    case CommandEnd::InputEnded: return EXIT_SUCCESS;
    case CommandEnd::ModelBroken: return EXIT_FAILURE;
    }
  } while (menuKey != 'Q' && menuKey != 'q');
  return EXIT_SUCCESS;
}

}  // namespace

int MainMenu(const CommandLine& line, const TextState& text) {
  const model::ModelTables tables = model::CreateModelTables();
  if (tables.value == nullptr) {
    console::WriteLine(console::msg::OutOfMemory);
    return EXIT_FAILURE;
  }
  Session s{.model = *tables.value};
  s.missBell = !Given(line, Option::Quiet);
  s.allKeys.on = Given(line, Option::AllKeys);
  s.layout = LayoutOf(ArgumentOf(line, Option::Layout));
  // The command line has refused any other argument.
  s.goal.asked = Given(line, Option::Goal);
  s.goal.minutes = records::GoalOfText(ArgumentOf(line, Option::Goal))
                       .value_or(records::DefaultGoalMinutes);
  ReadGoalDay(s.log, s.keys, s.goal);
  if (Given(line, Option::Focus)) s.focus.note = FocusNote::NotYet;
  if (Given(line, Option::Learn)) {
    s.lesson.note = LessonNote::NoModel;
    // The command line has refused any other argument.
    s.lesson.target = records::TargetOfText(ArgumentOf(line, Option::Target))
                          .value_or(coach::DefaultTargetCpm);
  }
  FollowKeyFile(s);
  s.text = text;
  ReadTextPlace(s.log, s.text);
  console::DateTime now;
  console::GetDateTime(now);
  text::Randomize(s.random, text::ClockSeed(now));
  return MenuLoop(s);
}

}  // namespace shell
