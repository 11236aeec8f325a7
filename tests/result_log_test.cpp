// Tests of the result log: the bytes of a log line, where it goes, a log
// that cannot be opened or fails part way, and the setting.
#include "records/result_log.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/files.hpp"
#include "console/messages.hpp"
#include "scratch_dir.hpp"

namespace {

using console::Cp932;
namespace fs = std::filesystem;

// The log on, to the file named path.
records::LogSetting LogTo(const std::string& path) {
  return {.enabled = true, .fileName = console::GivenName(path)};
}

struct LineCase {
  std::uint16_t score;
  double speed;
  double missRate;
  console::DateTime finishedAt;
  std::string_view line;
};

TEST(AppendLogLine, WritesOneShiftJisLinePerResult) {
  const LineCase cases[] = {
      {240, 300.0, 2.0, console::DateTime{1993, 5, 17, 14, 3, 27},
       Cp932<"240 点, 300 文字/分, 2 %, 日付: 93-05-17 14:03\r\n">},
      {85, 196.04278, 0.28991, console::DateTime{2004, 1, 3, 9, 5, 59},
       Cp932<" 85 点, 196.0428 文字/分, 0.29 %, 日付: 04-01-03 09:05\r\n">},
      {5, 12.5, 9.99, console::DateTime{2000, 12, 31, 23, 59, 0},
       Cp932<"  5 点, 12.5 文字/分, 9.99 %, 日付: 00-12-31 23:59\r\n">},
      {0, 300.0, 10.0, console::DateTime{2010, 10, 1, 0, 0, 0},
       Cp932<"    点, 300 文字/分, 10 %, 日付: 10-10-01 00:00\r\n">},
      {1234, 1234.0, 0.0, console::DateTime{1999, 2, 28, 12, 30, 0},
       Cp932<"234 点, 1234 文字/分, 0 %, 日付: 99-02-28 12:30\r\n">},
  };
  const testing_support::ScratchDir dir("log");
  records::LogSetting log = LogTo(dir.Path("pnt.log"));
  std::string expected;
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.score);
    EXPECT_EQ(
        records::AppendLogLine(log, c.score, c.speed, c.missRate, c.finishedAt),
        records::LogStatus::Ok);
    expected += c.line;
    EXPECT_EQ(dir.Read("pnt.log"), expected);
    EXPECT_TRUE(log.enabled);
  }
}

const std::string_view TheLine =
    Cp932<"240 点, 300 文字/分, 2 %, 日付: 93-05-17 14:03\r\n">;

records::LogStatus Append(records::LogSetting& log) {
  return records::AppendLogLine(log, 240, 300.0, 2.0,
                                console::DateTime{1993, 5, 17, 14, 3, 27});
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
      {"\x1a\x1a", "\x1a\r\n"},
      {"no line end", "no line end\r\n"},
  };
  const testing_support::ScratchDir dir("append");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before));
    dir.Write("results.txt", c.before);
    records::LogSetting log = LogTo(dir.Path("results.txt"));
    EXPECT_EQ(Append(log), records::LogStatus::Ok);
    EXPECT_EQ(dir.Read("results.txt"),
              std::string(c.kept) + std::string(TheLine));
    EXPECT_TRUE(log.enabled);
  }
}

TEST(AppendLogLine, AFileThatCannotBeOpenedSwitchesTheLogOff) {
  const testing_support::ScratchDir dir("append");
  records::LogSetting log = LogTo(dir.Path("missing/pnt.log"));
  EXPECT_EQ(Append(log), records::LogStatus::NotOpened);
  EXPECT_FALSE(log.enabled);
  EXPECT_FALSE(fs::exists(dir.Path("missing")));
  // Its name stays, for the message that tells of it.
  EXPECT_EQ(std::string_view(log.fileName.shown.data()),
            dir.Path("missing/pnt.log"));
}

// An append that fails at any one system call: the log holds the old text,
// the status tells that it could not be opened or written, and the log is
// switched off; or the log holds the whole new line (a failure of the last
// close, after the line is in) and the status is Ok.  Never a part of the
// line, never the old text changed.
TEST(AppendLogLine, EveryFailingCallLeavesTheLogWholeAndIsTold) {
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
  for (const Case& c : cases) {
    const std::string kept(c.before.substr(0, c.before.find('\x1a')));
    int openFailures = 0;
    int writeFailures = 0;
    for (int n = 1;; ++n) {
      ASSERT_LT(n, 50) << "the append never ran clean";
      SCOPED_TRACE(testing::Message() << c.what << ", failure at call " << n);
      fs::remove(file);
      if (c.exists) dir.Write("pnt.log", c.before);
      records::LogSetting log = LogTo(file);
      console::FailNthCall(n);
      const records::LogStatus status = Append(log);
      const bool failed = !console::FailurePending();
      console::FailNthCall(0);
      const std::string after = fs::exists(file) ? dir.Read("pnt.log") : "";
      if (status == records::LogStatus::Ok) {
        EXPECT_EQ(after, kept + line);
        EXPECT_TRUE(log.enabled);
        if (!failed) break;
        continue;
      }
      EXPECT_FALSE(log.enabled);
      EXPECT_EQ(after, c.before);
      if (status == records::LogStatus::NotOpened) {
        ++openFailures;
      } else {
        EXPECT_EQ(status, records::LogStatus::NotWritten);
        ++writeFailures;
      }
    }
    // A log still to be made fails at its open; one that is there can too.
    if (!c.exists) {
      EXPECT_GT(openFailures, 0) << c.what;
    }
    EXPECT_GT(writeFailures, 0) << c.what;
  }
}

TEST(LogSetting, StartsOnAndAnEmptyAnswerSwitchesItOff) {
  const records::LogSetting start = records::StartingLogSetting();
  EXPECT_TRUE(start.enabled);
  EXPECT_EQ(std::string_view(start.fileName.shown.data()), "pnt.log");
  EXPECT_EQ(std::string_view(start.fileName.system.data()), "pnt.log");

  const records::LogSetting off = records::LogSettingFor(console::Name{});
  EXPECT_FALSE(off.enabled);
  EXPECT_EQ(std::string_view(off.fileName.shown.data()), Cp932<"なし">);

  // Any other answer is taken as typed, both its forms, blanks included.
  console::Name answer;
  const std::string_view shown = " my log\x81\x60.txt ";
  const std::string_view typed = " my log〜.txt ";
  std::copy(shown.begin(), shown.end(), answer.shown.begin());
  std::copy(typed.begin(), typed.end(), answer.system.begin());
  const records::LogSetting named = records::LogSettingFor(answer);
  EXPECT_TRUE(named.enabled);
  EXPECT_EQ(named.fileName.shown, answer.shown);
  EXPECT_EQ(named.fileName.system, answer.system);
}

}  // namespace
