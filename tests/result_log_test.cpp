// Tests of the result log: the bytes of a log line and where it goes.
#include "practice/result_log.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "console/console_io.hpp"
#include "console/messages.hpp"
#include "console/platform.hpp"

namespace {

using console::Cp932;
namespace fs = std::filesystem;

// A fresh directory per test, removed afterwards.
class ResultLog : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "pnt-log-XXXXXX");
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  practice::LogSetting SettingFor(const fs::path& file) const {
    practice::LogSetting log;
    const std::string name = file.string();
    std::copy(name.begin(), name.end(), log.fileName.begin());
    return log;
  }

  fs::path dir_;
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

console::DateTime At(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                     std::uint16_t hour, std::uint16_t minute,
                     std::uint16_t second) {
  console::DateTime dt;
  dt.year = year;
  dt.month = month;
  dt.day = day;
  dt.hour = hour;
  dt.minute = minute;
  dt.second = second;
  return dt;
}

struct LineCase {
  std::uint16_t score;
  double speed;
  double missRate;
  console::DateTime finishedAt;
  std::string_view line;
};

TEST_F(ResultLog, WritesOneShiftJisLinePerResult) {
  const LineCase cases[] = {
      {240, 300.0, 2.0, At(1993, 5, 17, 14, 3, 27),
       Cp932<"240 点, 300 文字/分, 2 %, 日付: 93-05-17 14:03\r\n">},
      {85, 196.04278, 0.28991, At(2004, 1, 3, 9, 5, 59),
       Cp932<" 85 点, 196.0428 文字/分, 0.29 %, 日付: 04-01-03 09:05\r\n">},
      {5, 12.5, 9.99, At(2000, 12, 31, 23, 59, 0),
       Cp932<"  5 点, 12.5 文字/分, 9.99 %, 日付: 00-12-31 23:59\r\n">},
      {0, 300.0, 10.0, At(2010, 10, 1, 0, 0, 0),
       Cp932<"    点, 300 文字/分, 10 %, 日付: 10-10-01 00:00\r\n">},
      {1234, 1234.0, 0.0, At(1999, 2, 28, 12, 30, 0),
       Cp932<"234 点, 1234 文字/分, 0 %, 日付: 99-02-28 12:30\r\n">},
  };
  std::string expected;
  const fs::path file = dir_ / "pnt.log";
  practice::LogSetting log = SettingFor(file);
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.score);
    practice::AppendLogLine(log, c.score, c.speed, c.missRate, c.finishedAt);
    expected += c.line;
    EXPECT_EQ(ReadAll(file), expected);
    EXPECT_TRUE(log.enabled);
  }
}

TEST_F(ResultLog, AppendsAfterTheContentOverAFinalEndOfFileMark) {
  const std::string_view line =
      Cp932<"240 点, 300 文字/分, 2 %, 日付: 93-05-17 14:03\r\n">;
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
  const fs::path file = dir_ / "results.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before));
    WriteAll(file, c.before);
    practice::LogSetting log = SettingFor(file);
    practice::AppendLogLine(log, 240, 300.0, 2.0, At(1993, 5, 17, 14, 3, 27));
    EXPECT_EQ(ReadAll(file), std::string(c.kept) + std::string(line));
  }
}

TEST_F(ResultLog, AFileThatCannotBeOpenedSwitchesTheLogOff) {
  const fs::path file = dir_ / "missing" / "pnt.log";
  practice::LogSetting log = SettingFor(file);
  testing::internal::CaptureStdout();
  practice::AppendLogLine(log, 240, 300.0, 2.0, At(1993, 5, 17, 14, 3, 27));
  console::FlushOutput();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string(Cp932<"えらー: [">) + file.string() +
                std::string(Cp932<"] がおーぷんできません.\r\n">));
  EXPECT_FALSE(log.enabled);
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

// An append that fails at any one system call: when no file could be
// opened, the open error and the log switched off; after an open, nothing
// on the screen, and the log holds the old text with or without the whole
// new line, never a part of it or the old text changed.
TEST_F(ResultLog, EveryFailingCallOfAnAppendIsSoundAndSilentAfterTheOpen) {
  const std::string line =
      std::string(Cp932<"240 点, 300 文字/分, 2 %, 日付: 93-05-17 14:03\r\n">);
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
  const fs::path file = dir_ / "pnt.log";
  const std::string cannotOpen =
      std::string(Cp932<"えらー: [">) + file.string() +
      std::string(Cp932<"] がおーぷんできません.\r\n">);
  for (const Case& c : cases) {
    const std::string kept(c.before.substr(0, c.before.find('\x1a')));
    int openFailures = 0;
    int silentFailures = 0;
    for (int n = 1;; ++n) {
      ASSERT_LT(n, 50) << "the append never ran clean";
      SCOPED_TRACE(testing::Message() << c.what << ", failure at call " << n);
      fs::remove(file);
      if (c.exists) WriteAll(file, c.before);
      practice::LogSetting log = SettingFor(file);
      console::FlushOutput();
      testing::internal::CaptureStdout();
      console::FailNthCall(n);
      practice::AppendLogLine(log, 240, 300.0, 2.0, At(1993, 5, 17, 14, 3, 27));
      const bool failed = !console::FailurePending();
      console::FailNthCall(0);
      console::FlushOutput();
      const std::string screen = testing::internal::GetCapturedStdout();
      const std::string after = ReadAll(file);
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
    EXPECT_EQ(openFailures > 0, !c.exists) << c.what;
    EXPECT_GT(silentFailures, 0) << c.what;
  }
}

TEST_F(ResultLog, OpenForAppendLeavesTheSettingAsItWas) {
  const practice::LogSetting log = SettingFor(dir_ / "missing" / "pnt.log");
  console::FileHandle handle = 0;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(practice::OpenLogForAppend(log, handle));
  console::FlushOutput();
  EXPECT_NE(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(log.enabled);
}

}  // namespace
