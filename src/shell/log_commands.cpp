// shell/log_commands.cpp: the commands of the log and the shell.
#include "shell/log_commands.hpp"

#include <string_view>

#include "console/dialogue.hpp"
#include "console/line_editor.hpp"
#include "console/messages.hpp"
#include "console/name.hpp"
#include "console/process.hpp"
#include "console/screen.hpp"
#include "records/result_log.hpp"
#include "shell/coaching.hpp"
#include "shell/goal.hpp"
#include "shell/own_text.hpp"

namespace shell {

namespace {

using console::Input;
namespace msg = console::msg;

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

}  // namespace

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
  FollowKeyFile(s);
  ReadTextPlace(s.log, s.text);
  ReadGoalDay(s.log, s.keys, s.goal);
  prompt();
  console::WriteNewLine();
  return CommandEnd::BackToMenu;
}

void RunShell() {
  if (console::ScreenIsTerminal()) console::WriteLine(msg::ShellComesBack);
  console::FlushOutput();  // the screen as it stands, before the shell's
  // A shell that cannot be started is not reported: the menu comes back.
  static_cast<void>(console::RunCommandInterpreter());
}

}  // namespace shell
