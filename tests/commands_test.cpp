// Tests of the commands: the data test's log when a call fails.
#include "shell/commands.hpp"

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
#include "sample_models.hpp"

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

}  // namespace
