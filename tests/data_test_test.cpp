// Tests of the data test: what it appends to the log when a call fails.
#include "practice/data_test.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/console_io.hpp"
#include "console/messages.hpp"
#include "console/platform.hpp"
#include "console/terminal.hpp"
#include "practice/result_log.hpp"
#include "sample_models.hpp"

namespace {

// The keys come from a pipe; the screen stays on standard output, where a
// test captures it.
int KeyboardPipe() {
  static const int writeEnd = [] {
    int keys[2];
    if (::pipe(keys) != 0) std::abort();
    console::StartConsoleOn(keys[0], STDOUT_FILENO);
    return keys[1];
  }();
  return writeEnd;
}

// The data test answered with y, its screen from the answer's echo on.
std::string DataTestAnsweredYes() {
  EXPECT_EQ(::write(KeyboardPipe(), "y", 1), 1);
  console::FlushOutput();
  testing::internal::CaptureStdout();
  practice::DataTest();
  console::FlushOutput();
  const std::string screen = testing::internal::GetCapturedStdout();
  const std::string_view question = console::msg::LogQuestion;
  return screen.substr(screen.find(question) + question.size());
}

// The data test fails at any one system call of its log: when no file could
// be opened, the open error, the lines all the same and the log left on;
// after an open, nothing more on the screen, and the log holds the old text
// with or without the lines shown, whole.
TEST(DataTest, EveryFailingCallOfItsLogIsSoundAndSilentAfterTheOpen) {
  const testing_support::ScratchDir dir("data_test");
  ASSERT_TRUE(model::CreateModelTables());
  testing::internal::CaptureStdout();  // the extraction's progress lines
  static_cast<void>(testing_support::ReadSampleText(
      testing_support::EnglishSample(), model::CurrentModel(),
      model::CurrentWindow()));
  console::FlushOutput();
  static_cast<void>(testing::internal::GetCapturedStdout());
  ASSERT_TRUE(model::ModelPresent(model::CurrentModel()));
  practice::LogSetting& log = practice::CurrentLogSetting();
  const std::string name = dir.Path("pnt.log");
  log.fileName.fill(0);
  std::copy(name.begin(), name.end(), log.fileName.begin());
  const std::string cannotOpen = std::string(console::msg::ErrorLead) + name +
                                 std::string(console::msg::CannotOpen) + "\r\n";
  const std::string old = "old line\r\n";
  for (const bool exists : {true, false}) {
    int openFailures = 0;
    int silentFailures = 0;
    for (int n = 1;; ++n) {
      ASSERT_LT(n, 50) << "the data test never ran clean";
      SCOPED_TRACE(testing::Message()
                   << "log there: " << exists << ", failure at call " << n);
      std::filesystem::remove(name);
      if (exists) dir.Write("pnt.log", old);
      const std::string before = exists ? old : "";
      console::FailNthCall(n);
      std::string screen = DataTestAnsweredYes();
      const bool failed = !console::FailurePending();
      console::FailNthCall(0);
      ASSERT_TRUE(screen.starts_with("y\r\n"));
      screen.erase(0, 3);
      const bool openFailed = screen.starts_with(cannotOpen);
      if (openFailed) screen.erase(0, cannotOpen.size());
      // A line end, the twenty lines, a line end.
      ASSERT_TRUE(screen.starts_with("\r\n") && screen.ends_with("\r\n\r\n"))
          << screen;
      const std::string lines = screen.substr(2, screen.size() - 4);
      EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'),
                practice::DataTestLineCount);
      EXPECT_TRUE(log.enabled);
      const std::string after = dir.Read("pnt.log");
      if (!failed) {
        EXPECT_FALSE(openFailed);
        EXPECT_EQ(after, before + lines);
        break;
      }
      if (openFailed) {
        EXPECT_EQ(after, before);
        ++openFailures;
      } else {
        EXPECT_TRUE(after == before || after == before + lines)
            << testing::PrintToString(after);
        ++silentFailures;
      }
    }
    EXPECT_EQ(openFailures > 0, !exists);
    EXPECT_GT(silentFailures, 0);
  }
}

}  // namespace
