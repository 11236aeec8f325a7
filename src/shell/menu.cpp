// shell/menu.cpp: start-up, the banner, the one-key menu and its commands.
#include "shell/menu.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/console_io.hpp"
#include "console/messages.hpp"
#include "console/platform.hpp"
#include "console/terminal.hpp"
#include "model/extraction.hpp"
#include "model/model_file.hpp"
#include "model/tables.hpp"
#include "practice/data_test.hpp"
#include "practice/generator.hpp"
#include "practice/random.hpp"
#include "practice/result_log.hpp"
#include "practice/scoring.hpp"
#include "practice/typing.hpp"

namespace shell {

namespace {

constexpr std::int32_t ModelOrder = 4;  // the context length of the model
constexpr std::uint8_t Enter = 0x0D;
constexpr std::string_view DefaultLogName = "pnt.log";

std::uint8_t menuKey = 0;  // the last key read at the menu prompt

void CoreStartUp() {
  if (!model::CreateModelTables()) {
    console::WriteText(console::msg::OutOfMemory);
    console::WriteNewLine();
    console::EndProgram(EXIT_FAILURE);
  }
  practice::CurrentHighScore() = 0;
  practice::CurrentSentenceFlags() =
      practice::SentenceFlags{.afterPeriod = false, .capitalNext = true};
  practice::LogSetting& log = practice::CurrentLogSetting();
  log.enabled = true;
  log.fileName.fill(0);
  std::copy(DefaultLogName.begin(), DefaultLogName.end(), log.fileName.begin());
  console::DateTime now;
  console::GetDateTime(now);
  practice::Randomize(practice::CurrentRandomState(), practice::ClockSeed(now));
}

void DrawMenu() {
  using namespace console;
  WriteText(msg::BannerTitle);
  WriteNewLine();
  WriteText(msg::BannerOrderLead);
  WriteNumber(ModelOrder, 0);
  WriteText(msg::BannerOrderTail);
  WriteNewLine();
  WriteText(msg::BannerAuthor);
  WriteNewLine();
  WriteNewLine();
  WriteText(msg::HighScoreLead);
  WriteNumber(practice::CurrentHighScore(), 0);
  WriteText(msg::Points);
  WriteNewLine();
  WriteNewLine();
  for (const std::string_view line : msg::MenuLines) {
    WriteChar('\t');
    WriteText(line);
    WriteNewLine();
  }
  WriteNewLine();
  WriteText(msg::MenuPrompt);
}

// The shell escape: the user's own shell, back to the menu when it ends.
void RunShell() {
  const char* shell = std::getenv("SHELL");
  const std::string_view name =
      (shell != nullptr && *shell != 0) ? shell : "/bin/sh";
  console::Text program{};
  std::copy_n(name.begin(), std::min(name.size(), program.size() - 1),
              program.begin());
  std::uint16_t error = 0;
  std::uint16_t exitCode = 0;
  console::RunProgram(program, console::Text{}, error, exitCode);
}

void Dispatch(std::uint8_t key) {
  switch (key) {
  case 'O':
  case 'o': RunShell(); break;
  case 'M':
  case 'm': model::ExtractSample(); break;
  case 'W':
  case 'w': model::SaveModel(); break;
  case 'R':
  case 'r': model::LoadModel(); break;
  case 'T':
  case 't': practice::DataTest(); break;
  case 'L':
  case 'l': practice::SetLogFile(); break;
  case Enter: practice::RunPractice(); break;
  default: break;
  }
}

}  // namespace

int MainMenu() {
  CoreStartUp();
  do {
    DrawMenu();
    menuKey = console::ReadKey();
    console::EchoKey(menuKey);
    console::WriteNewLine();
    console::WriteNewLine();
    Dispatch(menuKey);
  } while (menuKey != 'Q' && menuKey != 'q');
  return EXIT_SUCCESS;
}

}  // namespace shell
