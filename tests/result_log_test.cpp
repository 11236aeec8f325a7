// Tests of the result log: the bytes of a log line, and the setting.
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
#include "console/files.hpp"
#include "console/formatting.hpp"
#include "console/messages.hpp"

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

  fs::path dir_;
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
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
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.score);
    console::File log;
    ASSERT_EQ(console::OpenFile(log, console::GivenName(file.string()),
                                console::FileMode::ReadWrite),
              console::FileStatus::Ok);
    console::AppendPosition(log);
    practice::WriteLogLine(log, c.score, c.speed, c.missRate, c.finishedAt);
    console::CloseFile(log);
    expected += c.line;
    EXPECT_EQ(ReadAll(file), expected);
  }
}

TEST(LogSetting, StartsOnAndAnEmptyAnswerSwitchesItOff) {
  const practice::LogSetting start = practice::StartingLogSetting();
  EXPECT_TRUE(start.enabled);
  EXPECT_EQ(std::string_view(start.fileName.shown.data()), "pnt.log");
  EXPECT_EQ(std::string_view(start.fileName.system.data()), "pnt.log");

  const practice::LogSetting off = practice::LogSettingFor(console::Name{});
  EXPECT_FALSE(off.enabled);
  EXPECT_EQ(std::string_view(off.fileName.shown.data()), Cp932<"なし">);

  // Any other answer is taken as typed, both its forms, blanks included.
  console::Name answer;
  const std::string_view shown = " my log\x81\x60.txt ";
  const std::string_view typed = " my log〜.txt ";
  std::copy(shown.begin(), shown.end(), answer.shown.begin());
  std::copy(typed.begin(), typed.end(), answer.system.begin());
  const practice::LogSetting named = practice::LogSettingFor(answer);
  EXPECT_TRUE(named.enabled);
  EXPECT_EQ(named.fileName.shown, answer.shown);
  EXPECT_EQ(named.fileName.system, answer.system);
}

}  // namespace
