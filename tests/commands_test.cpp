// Tests of the commands: the results screen, the log append, and the data
// test's log when a call fails.
#include "shell/commands.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/console_io.hpp"
#include "console/files.hpp"
#include "console/messages.hpp"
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
    console::StartConsole(keys[0], STDOUT_FILENO);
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

console::DateTime At1993() {
  return {.year = 1993,
          .month = 5,
          .day = 17,
          .hour = 14,
          .minute = 3,
          .second = 27};
}

// A session on tables of its own, with the log off unless a test sets it.
struct TestSession {
  model::ModelTables tables = model::CreateModelTables();
  shell::Session s{.model = *tables.value};
  TestSession() { s.log.enabled = false; }
};

void SetLogName(practice::LogSetting& log, const std::string& name) {
  log.enabled = true;
  log.fileName = console::GivenName(name);
}

TEST(ReportResults, ShowsResultsAndCheersOnlyAStrictlyBetterScore) {
  struct Case {
    practice::PracticeTotals totals;
    std::string_view screen;
    std::uint16_t highScore;  // after it
  };
  // One session throughout: each report sees the best of those before.
  const Case cases[] = {
      {{650, 13, 130},
       Cp932<"\r\n入力速度: 300 文字/分\r\nミス率: 2 %\r\n得点: 240"
             "  はいすこあです!!  わー すごーい\r\n"
             "こめんと: めざせ 300 点　がんばれ!!\r\n\r\n">,
       240},
      // Equal to the best: no cheer.
      {{650, 13, 130},
       Cp932<"\r\n入力速度: 300 文字/分\r\nミス率: 2 %\r\n得点: 240\r\n"
             "こめんと: めざせ 300 点　がんばれ!!\r\n\r\n">,
       240},
      {{620, 5, 93},
       Cp932<"\r\n入力速度: 400 文字/分\r\nミス率: 0.8065 %\r\n得点: 367"
             "  はいすこあです!!  わー すごーい\r\n"
             "こめんと: すごいぞー　400 点をめざせっ\r\n\r\n">,
       367},
      // Below the best: no cheer, the best stays.
      {{700, 7, 140},
       Cp932<"\r\n入力速度: 300 文字/分\r\nミス率: 1 %\r\n得点: 270\r\n"
             "こめんと: がんばれー　めざせ 300 点!!\r\n\r\n">,
       367},
  };
  TestSession t;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.screen));
    EXPECT_EQ(ScreenOf([&] { shell::ReportResults(t.s, c.totals, At1993()); }),
              c.screen);
    EXPECT_EQ(t.s.highScore, c.highScore);
  }
}

TEST(ReportResults, AScoreOfNothingNeverCheers) {
  TestSession t;
  EXPECT_EQ(
      ScreenOf([&] {
        shell::ReportResults(t.s, {650, 65, 130}, At1993());
      }),
      Cp932<"\r\n入力速度: 300 文字/分\r\nミス率: 10 %\r\n得点: 0\r\n"
            "こめんと: もうちょっと真面目にやってください (^_^;\r\n\r\n">);
  EXPECT_EQ(t.s.highScore, 0);
}

TEST(ReportResults, TheLogLineComesBeforeTheResults) {
  const testing_support::ScratchDir dir("report");
  TestSession t;
  SetLogName(t.s.log, dir.Path("missing/pnt.log"));
  const std::string screen = ScreenOf([&] {
    shell::ReportResults(t.s, {650, 13, 130}, At1993());
  });
  EXPECT_TRUE(screen.starts_with(
      std::string("\r\n") + std::string(console::msg::ErrorLead) +
      dir.Path("missing/pnt.log") + std::string(console::msg::CannotOpen) +
      "\r\n" + std::string(console::msg::SpeedLead)))
      << screen;
  EXPECT_FALSE(t.s.log.enabled);

  SetLogName(t.s.log, dir.Path("pnt.log"));
  static_cast<void>(ScreenOf([&] {
    shell::ReportResults(t.s, {650, 13, 130}, At1993());
  }));
  EXPECT_EQ(dir.Read("pnt.log"),
            Cp932<"240 点, 300 文字/分, 2 %, 日付: 93-05-17 14:03\r\n">);
}

const std::string_view TheLine =
    Cp932<"240 点, 300 文字/分, 2 %, 日付: 93-05-17 14:03\r\n">;

void Append(practice::LogSetting& log) {
  shell::AppendLogLine(log, {300.0, 2.0, 240}, At1993());
}

TEST(AppendLogLine, GoesAfterTheContentOverAFinalEndOfFileMark) {
  struct Case {
    std::string_view before;
    std::string_view kept;
  };
  const Case cases[] = {
      {"", ""},
      {"old line\r\n", "old line\r\n"},
      {"old line\r\n\x1a", "old line\r\n"},
      {"\x1a", ""},
      {"\x1a\x1a", "\x1a"},
      {"no line end", "no line end"},
  };
  const testing_support::ScratchDir dir("append");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before));
    dir.Write("results.txt", c.before);
    practice::LogSetting log;
    SetLogName(log, dir.Path("results.txt"));
    EXPECT_EQ(ScreenOf([&] { Append(log); }), "");
    EXPECT_EQ(dir.Read("results.txt"),
              std::string(c.kept) + std::string(TheLine));
    EXPECT_TRUE(log.enabled);
  }
}

TEST(AppendLogLine, AFileThatCannotBeOpenedSwitchesTheLogOff) {
  const testing_support::ScratchDir dir("append");
  const std::string name = dir.Path("missing/pnt.log");
  practice::LogSetting log;
  SetLogName(log, name);
  EXPECT_EQ(ScreenOf([&] { Append(log); }),
            std::string(Cp932<"えらー: [">) + name +
                std::string(Cp932<"] がおーぷんできません.\r\n">));
  EXPECT_FALSE(log.enabled);
  EXPECT_FALSE(fs::exists(dir.Path("missing")));
}

// An append that fails at any one system call: when no file could be
// opened, the open error and the log switched off; after an open, nothing
// on the screen, and the log holds the old text with or without the whole
// new line, never a part of it or the old text changed.
TEST(AppendLogLine, EveryFailingCallIsSoundAndSilentAfterTheOpen) {
  struct Case {
    const char* what;
    bool exists;
    std::string_view before;
  };
  const Case cases[] = {
      {"a log to add to", true, "old line\r\n"},
      {"a log that ends with 1Ah", true, "old line\r\n\x1a"},
      {"no log yet", false, ""},
  };
  const testing_support::ScratchDir dir("append");
  const std::string file = dir.Path("pnt.log");
  const std::string line(TheLine);
  const std::string cannotOpen =
      std::string(Cp932<"えらー: [">) + file +
      std::string(Cp932<"] がおーぷんできません.\r\n">);
  for (const Case& c : cases) {
    const std::string kept(c.before.substr(0, c.before.find('\x1a')));
    int openFailures = 0;
    int silentFailures = 0;
    for (int n = 1;; ++n) {
      ASSERT_LT(n, 50) << "the append never ran clean";
      SCOPED_TRACE(testing::Message() << c.what << ", failure at call " << n);
      fs::remove(file);
      if (c.exists) dir.Write("pnt.log", c.before);
      practice::LogSetting log;
      SetLogName(log, file);
      bool failed = false;
      const std::string screen = ScreenOf([&] {
        console::FailNthCall(n);
        Append(log);
        failed = !console::FailurePending();
        console::FailNthCall(0);
      });
      const std::string after = fs::exists(file) ? dir.Read("pnt.log") : "";
      if (!failed) {
        EXPECT_EQ(screen, "");
        EXPECT_EQ(after, kept + line);
        break;
      }
      if (!log.enabled) {
        EXPECT_EQ(screen, cannotOpen);
        EXPECT_EQ(after, c.before);
        ++openFailures;
        continue;
      }
      EXPECT_EQ(screen, "");
      // A failed read of the last byte cannot tell a final 1Ah: the line
      // then goes after it.
      EXPECT_TRUE(after == std::string(c.before) || after == kept + line ||
                  after == std::string(c.before) + line)
          << testing::PrintToString(after);
      ++silentFailures;
    }
    // A log still to be made fails at its open; one that is there can too.
    if (!c.exists) {
      EXPECT_GT(openFailures, 0) << c.what;
    }
    EXPECT_GT(silentFailures, 0) << c.what;
  }
}

// The data test answered with y, its screen from the answer's echo on.
std::string DataTestAnsweredYes(shell::Session& s) {
  EXPECT_EQ(::write(KeyboardPipe(), "y", 1), 1);
  const std::string screen = ScreenOf(
      [&] { EXPECT_EQ(shell::DataTest(s), shell::CommandEnd::BackToMenu); });
  const std::string_view question = console::msg::LogQuestion;
  return screen.substr(screen.find(question) + question.size());
}

// The data test fails at any one system call of its log: when no file could
// be opened, the open error, the lines all the same and the log left on;
// after an open, nothing more on the screen, and the log holds the old text
// with or without the lines shown, whole.
TEST(DataTest, EveryFailingCallOfItsLogIsSoundAndSilentAfterTheOpen) {
  const testing_support::ScratchDir dir("data_test");
  TestSession t;
  static_cast<void>(testing_support::ReadSampleText(
      testing_support::EnglishSample(), t.s.model, t.s.window));
  ASSERT_TRUE(model::ModelPresent(t.s.model));
  const std::string name = dir.Path("pnt.log");
  SetLogName(t.s.log, name);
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
      // A line end, the twenty lines, a line end.
      ASSERT_TRUE(screen.starts_with("\r\n") && screen.ends_with("\r\n\r\n"))
          << screen;
      const std::string lines = screen.substr(2, screen.size() - 4);
      EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 20);
      EXPECT_TRUE(t.s.log.enabled);
      const std::string after = fs::exists(name) ? dir.Read("pnt.log") : "";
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
    if (!exists) {
      EXPECT_GT(openFailures, 0);
    }
    EXPECT_GT(silentFailures, 0);
  }
}

}  // namespace
