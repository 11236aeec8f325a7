// Tests of the practice commands: the close of a practice, and the data
// test's log when a call fails.
#include "shell/practice_commands.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/files.hpp"
#include "console/messages.hpp"
#include "console/screen.hpp"
#include "practice/typing.hpp"
#include "sample_models.hpp"
#include "text/generator.hpp"

namespace {

using console::Cp932;
namespace fs = std::filesystem;

// The keys come from a pipe; the screen stays on standard output, where a
// test captures it.
int KeyboardPipe() {
  static const int writeEnd = [] {
    int keys[2];
    if (::pipe(keys) != 0) std::abort();
    console::StartConsole(keys[0], STDOUT_FILENO, console::Language::Source);
    return keys[1];
  }();
  return writeEnd;
}

// Captures what the console shows while f runs.
template <typename F>
std::string ScreenOf(F f) {
  (void)KeyboardPipe();
  console::FlushOutput();
  testing::internal::CaptureStdout();
  f();
  console::FlushOutput();
  return testing::internal::GetCapturedStdout();
}

// A session on tables of its own, with the log off unless a test sets it.
struct TestSession {
  model::ModelTables tables = model::CreateModelTables();
  shell::Session s{.model = *tables.value};
  TestSession() { s.log.enabled = false; }
};

void SetLogName(records::LogSetting& log, const std::string& name) {
  log.enabled = true;
  log.fileName = console::GivenName(name);
}

// The data test answered with y, its screen from the answer's echo on.
std::string DataTestAnsweredYes(shell::Session& s) {
  EXPECT_EQ(::write(KeyboardPipe(), "y", 1), 1);
  const std::string screen = ScreenOf(
      [&] { EXPECT_EQ(shell::DataTest(s), shell::CommandEnd::BackToMenu); });
  const std::string_view question = console::msg::LogQuestion.source;
  return screen.substr(screen.find(question) + question.size());
}

// The data test fails at any one system call of its log: when no file could
// be opened, the open error before the lines; when they could not be
// written, the write error after them, and the log holds none of them.  The
// lines are shown all the same, and the log stays on.
TEST(DataTest, EveryFailingCallOfItsLogLeavesTheLogWholeAndIsTold) {
  const testing_support::ScratchDir dir("data_test");
  TestSession t;
  static_cast<void>(testing_support::ReadSampleText(
      testing_support::EnglishSample(), t.s.model, t.s.window));
  ASSERT_TRUE(model::ModelPresent(t.s.model));
  const std::string name = dir.Path("pnt.log");
  SetLogName(t.s.log, name);
  const auto told = [&](console::DialogueText tail) {
    return std::string(console::msg::ErrorLead.source) + name +
           std::string(tail.source) + "\r\n";
  };
  const std::string cannotOpen = told(console::msg::CannotOpen);
  const std::string cannotWrite = told(console::msg::CannotWrite);
  const std::string old = "old line\r\n";
  for (const bool exists : {true, false}) {
    int openFailures = 0;
    int writeFailures = 0;
    for (int n = 1;; ++n) {
      ASSERT_LT(n, 50) << "the data test never ran clean";
      SCOPED_TRACE(testing::Message()
                   << "log there: " << exists << ", failure at call " << n);
      fs::remove(name);
      if (exists) dir.Write("pnt.log", old);
      const std::string before = exists ? old : "";
      console::FailNthCall(n);
      std::string screen = DataTestAnsweredYes(t.s);
      const bool failed = !console::FailurePending();
      console::FailNthCall(0);
      ASSERT_TRUE(screen.starts_with("y\r\n"));
      screen.erase(0, 3);
      const bool openFailed = screen.starts_with(cannotOpen);
      if (openFailed) screen.erase(0, cannotOpen.size());
      // The write error stands under the lines, above the last line end.
      const bool writeFailed = screen.ends_with(cannotWrite + "\r\n");
      if (writeFailed) {
        screen.erase(screen.size() - 2 - cannotWrite.size(),
                     cannotWrite.size());
      }
      // A line end, the twenty lines, a line end.
      ASSERT_TRUE(screen.starts_with("\r\n") && screen.ends_with("\r\n\r\n"))
          << screen;
      const std::string lines = screen.substr(2, screen.size() - 4);
      EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 20);
      EXPECT_TRUE(t.s.log.enabled);
      const std::string after = fs::exists(name) ? dir.Read("pnt.log") : "";
      EXPECT_FALSE(openFailed && writeFailed);
      if (openFailed || writeFailed) {
        EXPECT_EQ(after, before);
        ++(openFailed ? openFailures : writeFailures);
        continue;
      }
      EXPECT_EQ(after, before + lines);
      if (!failed) break;
    }
    if (!exists) {
      EXPECT_GT(openFailures, 0);
    }
    EXPECT_GT(writeFailures, 0);
  }
}

// Types the ten lines of a practice into the keyboard: those that s draws
// next, each closed by Enter.
void TypePractice(const shell::Session& s) {
  model::ContextWindow window = s.window;
  text::SentenceFlags flags = text::StartOfText;
  text::RandomState random = s.random;
  std::string keys;
  for (int n = 0; n < practice::LineCount; ++n) {
    console::Text line{};
    const std::uint16_t length =
        text::GenerateLine(s.model, window, flags, random, line);
    keys.append(line.data(), length);
    keys += '\r';
  }
  ASSERT_EQ(::write(KeyboardPipe(), keys.data(), keys.size()),
            static_cast<ssize_t>(keys.size()));
}

// The close of a practice adds its results to the log, and its keys to the
// key file beside it, while the log is on; a log that cannot be opened is
// told and switched off, and the results are shown all the same.
TEST(Practice, TheCloseLogsTheResultsWhileTheLogIsOn) {
  const testing_support::ScratchDir dir("close");
  TestSession t;
  static_cast<void>(testing_support::ReadSampleText(
      testing_support::EnglishSample(), t.s.model, t.s.window));
  ASSERT_TRUE(model::ModelPresent(t.s.model));
  struct Case {
    const char* what;
    bool enabled;
    std::string name;
    bool logged;
  };
  const Case cases[] = {
      {"on", true, dir.Path("pnt.log"), true},
      {"off", false, dir.Path("pnt.log"), false},
      {"not to be opened", true, dir.Path("missing/pnt.log"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir.Path("pnt.log"));
    fs::remove(dir.Path("pnt.key"));
    SetLogName(t.s.log, c.name);
    t.s.log.enabled = c.enabled;
    TypePractice(t.s);
    const std::string screen = ScreenOf([&] {
      EXPECT_EQ(shell::RunPractice(t.s), shell::CommandEnd::BackToMenu);
    });
    const std::string cannotOpen = std::string(console::msg::ErrorLead.source) +
                                   c.name +
                                   std::string(console::msg::CannotOpen.source);
    EXPECT_EQ(screen.find(cannotOpen) != std::string::npos,
              c.enabled && !c.logged);
    EXPECT_EQ(t.s.log.enabled, c.logged);
    EXPECT_NE(screen.find(console::msg::ScoreLead.source), std::string::npos);
    EXPECT_EQ(fs::exists(dir.Path("pnt.log")), c.logged);
    EXPECT_EQ(fs::exists(dir.Path("pnt.key")), c.logged);
    if (!c.logged) continue;
    const std::string log = dir.Read("pnt.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find(Cp932<" 点, ">), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with("\r\n"));
    const std::string keys = dir.Read("pnt.key");
    EXPECT_TRUE(keys.starts_with("# pnt keys 1\r\n")) << keys;
    EXPECT_NE(keys.find(" mode=normal "), std::string::npos) << keys;
  }
}

}  // namespace
