// Tests of the log reader: which lines are practices, their records, the
// recomputed score, the CSV rows and the summary's figures.
#include "records/log_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.hpp"
#include "console/files.hpp"
#include "console/formatting.hpp"
#include "console/messages.hpp"
#include "console/time_units.hpp"
#include "practice/scoring.hpp"
#include "records/calendar.hpp"
#include "records/result_log.hpp"
#include "scratch_dir.hpp"

// Every allocation of this test program is counted, so that a test can tell
// what reading a line costs.  Never inlined, so that a tool that replaces
// them (valgrind) replaces each pair whole; it then counts nothing.
namespace {
std::size_t allocatedBytes = 0;
}  // namespace
// GCC takes the free() of a replaced operator delete for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
[[gnu::noinline]] void* operator new(std::size_t size) {
  allocatedBytes += size;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using console::Cp932;
using namespace std::string_literals;
namespace fs = std::filesystem;

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The whole log in one block.
void ReadAll(records::LogReader& reader, std::string_view log) {
  EXPECT_TRUE(records::Feed(reader, Bytes(log)));
  EXPECT_TRUE(records::Finish(reader));
}

struct Counts {
  std::size_t practices;
  std::uint64_t skipped;
  std::uint64_t dataTest;
  bool operator==(const Counts&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Counts& c) {
  return out << c.practices << " practices, " << c.skipped << " skipped, "
             << c.dataTest << " data test";
}

Counts CountsOf(std::string_view log) {
  records::LogReader reader;
  ReadAll(reader, log);
  return {reader.practices.count, reader.skippedLines, reader.dataTestLines};
}

// The CSV row of a record, without its line end.
std::string Row(const records::PracticeRecord& r) {
  std::array<char, records::CsvRowSize> out{};
  const std::size_t n = records::CsvRow(r, out);
  EXPECT_GE(n, 2u);
  EXPECT_EQ(std::string(out.data() + n - 2, 2), "\r\n");
  return std::string(out.data(), n - 2);
}

// The rows of the practices a reader kept.
std::vector<std::string> RowsKept(const records::LogReader& reader) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < reader.practices.count; ++i) {
    rows.push_back(Row(records::PracticeAt(reader.practices, i)));
  }
  return rows;
}

// The rows of a log's practices.
std::vector<std::string> Rows(std::string_view log) {
  records::LogReader reader;
  ReadAll(reader, log);
  return RowsKept(reader);
}

// A practice line of the given fields, as the log holds it.
std::string Line(std::string_view score, std::string_view speed,
                 std::string_view missRate, std::string_view date) {
  return std::string(score) + std::string(Cp932<" 点, ">) + std::string(speed) +
         std::string(Cp932<" 文字/分, ">) + std::string(missRate) +
         std::string(Cp932<" %, 日付: ">) + std::string(date);
}
const std::string Good =
    std::string(Cp932<"240 点, 300 文字/分, 2 %, 日付: 93-05-17 14:03">);

// A fresh folder per test.
class History : public testing::Test {
 protected:
  const testing_support::ScratchDir dir{"history"};
};

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(History, ReadsBackEveryLineThePracticeLogs) {
  struct Case {
    std::uint16_t score;
    double speed;
    double missRate;
    console::DateTime finishedAt;
    std::uint32_t speedUnits;     // ten-thousandths
    std::uint64_t missRateUnits;  // ten-thousandths
    std::uint16_t loggedScore;
    std::string_view row;
  };
  const Case cases[] = {
      {240, 300.0, 2.0, console::DateTime{1993, 5, 17, 14, 3}, 3000000, 20000,
       240, "1993-05-17T14:03,240,240,300,2,60"},
      {85, 196.04278, 0.28991, console::DateTime{2004, 1, 3, 9, 5}, 1960428,
       2900, 85, "2004-01-03T09:05,85,85,196.0428,0.29,39.2086"},
      {0, 300.0, 10.0, console::DateTime{2010, 10, 1, 0, 0}, 3000000, 100000, 0,
       "2010-10-01T00:00,0,0,300,10,60"},
      // A blank-filled score is the score, whatever the reals say.
      {5, 12.5, 9.99, console::DateTime{2000, 12, 31, 23, 59}, 125000, 99900, 5,
       "2000-12-31T23:59,5,5,12.5,9.99,2.5"},
      // Three digits keep the score's last three: the reals give the rest.
      {1234, 1234.0, 0.0, console::DateTime{1999, 2, 28, 12, 30}, 12340000, 0,
       234, "1999-02-28T12:30,1234,234,1234,0,246.8"},
      {1005, 1005.5, 0.0, console::DateTime{2000, 2, 29, 8, 0}, 10055000, 0,
       1005, "2000-02-29T08:00,1005,005,1005.5,0,201.1"},
      {2000, 2000.0, 0.0, console::DateTime{1980, 1, 1, 0, 0}, 20000000, 0,
       1000, "1980-01-01T00:00,2000,000,2000,0,400"},
      {65535, 76800.0, 0.0, console::DateTime{2079, 12, 31, 23, 59}, 768000000,
       0, 535, "2079-12-31T23:59,65535,535,76800,0,15360"},
      // The slowest and the most missed a practice can be.
      {0, 600.0 / 35990.0, 655350.0, console::DateTime{2024, 2, 29, 12, 0}, 167,
       6553500000, 0, "2024-02-29T12:00,0,0,0.0167,655350,0.0034"},
  };
  records::LogSetting log{.enabled = true,
                          .fileName = console::GivenName(dir.Path("pnt.log"))};
  for (const Case& c : cases) {
    // As a practice appends its line.
    ASSERT_EQ(
        records::AppendLogLine(log, c.score, c.speed, c.missRate, c.finishedAt),
        records::LogStatus::Ok);
  }
  records::LogReader reader;
  ReadAll(reader, dir.Read("pnt.log"));
  ASSERT_EQ(reader.practices.count, std::size(cases));
  EXPECT_EQ(reader.skippedLines, 0u);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const records::PracticeRecord& r = records::PracticeAt(reader.practices, i);
    SCOPED_TRACE(c.row);
    EXPECT_EQ(r.speed, c.speedUnits);
    EXPECT_EQ(r.missRate, c.missRateUnits);
    EXPECT_EQ(r.loggedScore, c.loggedScore);
    EXPECT_EQ(r.score, c.score);
    EXPECT_EQ(Row(r), c.row);
  }
}

// The practice's own results, logged as the practice logs them, give back
// the practice's score, over the whole range of its totals.
TEST(RecomputedScore, IsThePracticesScore) {
  const std::uint16_t typed[] = {10, 610, 611, 777, 999, 1093, 1200, 1280};
  const std::uint16_t misses[] = {0, 1, 6, 7, 13, 60, 61, 65, 127, 65535};
  const std::uint16_t seconds[] = {0,  1,  2,   3,   7,    9,    11,
                                   60, 93, 130, 599, 1201, 3599, 35990};
  std::string log;
  std::vector<std::uint16_t> scores;
  for (const std::uint16_t t : typed) {
    for (const std::uint16_t m : misses) {
      for (const std::uint16_t s : seconds) {
        const practice::Results r = practice::ComputeResults(t, m, s);
        std::array<char, console::RealTextSize> speed{};
        std::array<char, console::RealTextSize> missRate{};
        std::array<char, 4> score{};
        console::RealToText(r.speed, speed);
        console::RealToText(r.missRate, missRate);
        console::NumberToText(r.score, score, 3, false);
        log += Line(score.data(), speed.data(), missRate.data(),
                    "26-12-20 14:03") +
               "\r\n";
        scores.push_back(r.score);
      }
    }
  }
  records::LogReader reader;
  ReadAll(reader, log);
  ASSERT_EQ(reader.practices.count, scores.size());
  for (std::size_t i = 0; i < scores.size(); ++i) {
    EXPECT_EQ(records::PracticeAt(reader.practices, i).score, scores[i])
        << Row(records::PracticeAt(reader.practices, i));
  }
}

// Lines the practice could not have written keep the score the log's
// digits allow that is nearest the formula.
TEST(RecomputedScore, IsTheNearestScoreTheDigitsAllow) {
  struct Case {
    std::string_view score, speed, missRate;
    std::uint16_t expected;
  };
  const Case cases[] = {
      {"500", "1000", "0", 500},   // 500 and 1500 are as near: the lower
      {"499", "1000", "0", 1499},  // 1499 is nearer than 499
      {"000", "5", "0", 1000},     // "000" is at least 1000
      {"999", "70000", "0", 65535 - 536},
      {"535", "99999", "0", 65535},  // the practice keeps 65535 at most
      {"  5", "1000", "0", 5},       // blanks: the score itself
      {" 42", "1000", "50", 42},
      {"240", "300", "2", 240},
      {"240", "1300", "2", 1240},
      {"100", "5000", "10", 100},  // 10 % scores 0: 100 is nearest
      {"100", "5000", "9.9999", 100},
  };
  for (const Case& c : cases) {
    const std::string line =
        Line(c.score, c.speed, c.missRate, "26-12-20 14:03") + "\r\n";
    SCOPED_TRACE(line);
    records::LogReader reader;
    ReadAll(reader, line);
    ASSERT_EQ(reader.practices.count, 1u);
    EXPECT_EQ(records::PracticeAt(reader.practices, 0).score, c.expected);
  }
}

// Every field in exactly the form the practice writes, and nothing else.
TEST(LogReader, TakesOnlyTheExactFormOfAPracticeLine) {
  struct Case {
    std::string line;
    std::string_view row;  // empty: skipped
  };
  const Case cases[] = {
      {Good, "1993-05-17T14:03,240,240,300,2,60"},
      // The score field.
      {Line("   ", "300", "10", "93-05-17 14:03"),
       "1993-05-17T14:03,0,0,300,10,60"},
      {Line("  0", "300", "2", "93-05-17 14:03"), ""},
      {Line(" 05", "300", "2", "93-05-17 14:03"), ""},
      {Line("24 ", "300", "2", "93-05-17 14:03"), ""},
      {Line("2 4", "300", "2", "93-05-17 14:03"), ""},
      {Line(" 240", "300", "2", "93-05-17 14:03"), ""},
      {Line("40", "300", "2", "93-05-17 14:03"), ""},
      {Line("2x0", "300", "2", "93-05-17 14:03"), ""},
      // The reals: RealToText's text, and only that.
      {Line("240", "0300", "2", "93-05-17 14:03"), ""},
      {Line("240", "300.", "2", "93-05-17 14:03"), ""},
      {Line("240", "300.0", "2", "93-05-17 14:03"), ""},
      {Line("240", "300.50", "2", "93-05-17 14:03"), ""},
      {Line("240", ".5", "2", "93-05-17 14:03"), ""},
      {Line("240", "300.12345", "2", "93-05-17 14:03"), ""},
      {Line("240", "-300", "2", "93-05-17 14:03"), ""},
      {Line("240", "+300", "2", "93-05-17 14:03"), ""},
      {Line("240", "3e2", "2", "93-05-17 14:03"), ""},
      {Line("240", "", "2", "93-05-17 14:03"), ""},
      {Line("240", "300", "00", "93-05-17 14:03"), ""},
      {Line("240", "0.0001", "0", "93-05-17 14:03"),
       "1993-05-17T14:03,240,240,0.0001,0,0.0001"},
      {Line("240", "99999.9999", "999999.9999", "93-05-17 14:03"),
       "1993-05-17T14:03,240,240,99999.9999,999999.9999,20000"},
      {Line("240", "100000", "2", "93-05-17 14:03"), ""},
      {Line("240", "300", "1000000", "93-05-17 14:03"), ""},
      // The date and time: real ones, in two digits each.
      {Line("240", "300", "2", "80-01-01 00:00"),
       "1980-01-01T00:00,240,240,300,2,60"},
      {Line("240", "300", "2", "79-12-31 23:59"),
       "2079-12-31T23:59,240,240,300,2,60"},
      {Line("240", "300", "2", "28-02-29 12:00"),
       "2028-02-29T12:00,240,240,300,2,60"},
      {Line("240", "300", "2", "27-02-29 12:00"), ""},
      {Line("240", "300", "2", "93-04-31 12:00"), ""},
      {Line("240", "300", "2", "93-13-01 12:00"), ""},
      {Line("240", "300", "2", "93-00-10 12:00"), ""},
      {Line("240", "300", "2", "93-05-00 12:00"), ""},
      {Line("240", "300", "2", "93-05-17 24:00"), ""},
      {Line("240", "300", "2", "93-05-17 14:60"), ""},
      {Line("240", "300", "2", "93-5-17 14:03"), ""},
      {Line("240", "300", "2", "1993-05-17 14:03"), ""},
      {Line("240", "300", "2", "93-05-17 14:03:27"), ""},
      {Line("240", "300", "2", "93-05-17  14:03"), ""},
      {Line("240", "300", "2", "93/05/17 14:03"), ""},
      // The labels: CP932, with their blanks.
      {"240 点, 300 文字/分, 2 %, 日付: 93-05-17 14:03", ""},
      {Good + " ", ""},
      {" " + Good, ""},
      {Good + "\r", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<std::string> rows = Rows(c.line + "\r\n");
    if (c.row.empty()) {
      EXPECT_EQ(CountsOf(c.line + "\r\n"), (Counts{0, 1, 0}));
    } else {
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(rows[0], c.row);
    }
  }
}

// Every day from 1980 to 2079, against the standard library's calendar, and
// the day after each month's last.
TEST(LogReader, ReadsTheDatesOfOneHundredYears) {
  using namespace std::chrono;
  const sys_days first = year{1980} / January / 1;
  const sys_days last = year{2079} / December / 31;
  std::string log;
  std::vector<std::string> expected;
  const auto two = [](unsigned v) {
    return std::string{static_cast<char>('0' + v / 10),
                       static_cast<char>('0' + v % 10)};
  };
  for (sys_days d = first; d <= last; d += days{1}) {
    const year_month_day ymd(d);
    const auto y = static_cast<unsigned>(static_cast<int>(ymd.year()));
    const auto m = static_cast<unsigned>(ymd.month());
    const auto day = static_cast<unsigned>(ymd.day());
    log += Line("240", "300", "2",
                two(y % 100) + "-" + two(m) + "-" + two(day) + " 12:34") +
           "\r\n";
    expected.push_back(std::to_string(y) + "-" + two(m) + "-" + two(day) +
                       "T12:34,240,240,300,2,60");
    if (ymd == year_month_day(year_month_day_last(
                   ymd.year(), month_day_last(ymd.month())))) {
      // The day after the last of the month does not exist.
      log += Line("240", "300", "2",
                  two(y % 100) + "-" + two(m) + "-" + two(day + 1) + " 12:34") +
             "\r\n";
    }
  }
  records::LogReader reader;
  ReadAll(reader, log);
  EXPECT_EQ(reader.skippedLines, 100u * 12u);
  ASSERT_EQ(reader.practices.count, expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(Row(records::PracticeAt(reader.practices, i)), expected[i]);
    EXPECT_EQ(
        records::PracticeAt(reader.practices, i).minute,
        static_cast<std::uint32_t>(i) * console::MinutesPerDay + 12 * 60 + 34);
  }
}

// The kinds of line a log may hold beside the practices.

TEST(LogReader, CountsTheDataTestsLinesAmongTheSkipped) {
  const std::string letters(60, 'a');
  const std::string text =
      "The cat sat on the mat. It's a dog's life, isn't it. No it is not";
  const std::string noComma =
      "The cat sat on the mat. It's a dogs life isnt it. No it is not at all";
  std::string log = Good + "\r\n";
  for (int i = 0; i < 20; ++i) log += noComma + "\r\n";
  log += Good + "\r\n";
  EXPECT_EQ(CountsOf(log), (Counts{2, 20, 20}));
  struct Case {
    std::string line;
    bool dataTest;
  };
  const Case cases[] = {
      {letters, true},
      {std::string(59, 'a'), false},
      {std::string(127, 'Z'), true},
      {std::string(128, 'Z'), false},
      {"Abc. Don't " + std::string(49, 'x'), true},
      {text, false},  // a comma is no character of the generator
      {std::string(59, 'a') + "1", false},
      {std::string(59, 'a') + "\t", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Counts one{0, 1, c.dataTest ? 1u : 0u};
    EXPECT_EQ(CountsOf(c.line + "\r\n"), one);
    // A data test line too may end with LF alone, and the last without it.
    EXPECT_EQ(CountsOf(c.line + "\n" + Good + "\r\n"),
              (Counts{1, 1, one.dataTest}));
    EXPECT_EQ(CountsOf(Good + "\r\n" + c.line), (Counts{1, 1, one.dataTest}));
  }
}

TEST(LogReader, SkipsTheLinesOfOtherPrograms) {
  const std::string lines[] = {
      "",
      "hello, world",
      "240 点, 300 文字/分, 2 %, 日付: 93-05-17 14:03",  // UTF-8
      "# pnt results, exported 2026-12-20",
      "240,300,2,93-05-17 14:03",
      std::string(Cp932<"えらー: [pnt.log] がおーぷんできません.">),
      std::string(Cp932<"入力速度: 300 文字/分">),
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    EXPECT_EQ(CountsOf(Good + "\r\n" + line + "\r\n" + Good + "\r\n"),
              (Counts{2, 1, 0}));
  }
}

TEST(LogReader, SkipsCutAndDamagedLines) {
  const std::string line = Good + "\r\n";
  // Cut anywhere, with the rest of the file after it.
  for (std::size_t cut = 0; cut < line.size() - 2; ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(CountsOf(line.substr(0, cut) + "\r\n" + line), (Counts{1, 1, 0}));
  }
  // Any one byte damaged.
  for (std::size_t at = 0; at < line.size() - 1; ++at) {
    for (const char damage : {'\x7f', '\xff', '\x1a', '\0', '\n'}) {
      SCOPED_TRACE(testing::Message() << at << " " << int{damage});
      std::string damaged = line;
      damaged[at] = damage;
      const Counts counts = CountsOf(damaged + line);
      // An LF for the CR ends the line as an editor's line end does, and
      // leaves an empty line after it.
      const bool lineEnd = damage == '\n' && at == line.size() - 2;
      EXPECT_EQ(counts.practices, lineEnd ? 2u : 1u);
      EXPECT_EQ(counts.skipped, damage == '\n' ? 2u - lineEnd : 1u);
    }
  }
}

TEST(LogReader, SkipsLinesWithNulBytes) {
  const std::string nul(1, '\0');
  EXPECT_EQ(CountsOf(nul + Good + "\r\n" + Good + "\r\n"), (Counts{1, 1, 0}));
  EXPECT_EQ(CountsOf(Good + nul + "\r\n" + Good + "\r\n"), (Counts{1, 1, 0}));
  EXPECT_EQ(CountsOf(std::string(4096, '\0') + "\r\n" + Good + "\r\n"),
            (Counts{1, 1, 0}));
  EXPECT_EQ(CountsOf(Good + "\r\n" + std::string(4096, '\0')),
            (Counts{1, 1, 0}));
}

// A line ends with CR LF or LF alone; the last line counts in full without
// its line end, or with CR alone.
TEST(LogReader, TakesLinesEndedByLfAloneAndTheLastWithoutItsLineEnd) {
  struct Case {
    std::string log;
    Counts counts;
  };
  const Case cases[] = {
      {Good, {1, 0, 0}},
      {Good + "\r", {1, 0, 0}},
      {Good + "\r\n", {1, 0, 0}},
      {Good + "\r\n" + Good, {2, 0, 0}},
      {Good.substr(0, Good.size() - 1), {0, 1, 0}},
      {Good + "\n" + Good + "\r\n", {2, 0, 0}},
      {Good + "\n" + Good + "\n", {2, 0, 0}},
      {Good + "\n\n" + Good + "\n", {2, 1, 0}},
      {Good + "\r\r\n" + Good, {1, 1, 0}},
      {Good + "\n\r" + Good + "\n", {1, 1, 0}},
      {Good + Good + "\r\n", {0, 1, 0}},
      {"\r\n", {0, 1, 0}},
      {"", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.log));
    EXPECT_EQ(CountsOf(c.log), c.counts);
  }
}

// A 1Ah as the very last byte is the end-of-file mark; anywhere else a byte.
TEST(LogReader, DropsOnlyAFinalEndOfFileMark) {
  const std::string mark = "\x1a";
  struct Case {
    std::string log;
    Counts counts;
  };
  const Case cases[] = {
      {Good + "\r\n" + mark, {1, 0, 0}},
      {Good + mark, {1, 0, 0}},
      {Good + "\r" + mark, {1, 0, 0}},
      {mark, {0, 0, 0}},
      {Good + "\r\n" + mark + mark, {1, 1, 0}},
      {Good + "\r\n" + mark + Good + "\r\n", {1, 1, 0}},
      {Good + mark + "\r\n", {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.log));
    EXPECT_EQ(CountsOf(c.log), c.counts);
    // Held back at the end of a block, and taken up by the next.
    records::LogReader reader;
    for (std::size_t i = 0; i < c.log.size(); ++i) {
      EXPECT_TRUE(
          records::Feed(reader, Bytes(std::string_view(c.log).substr(i, 1))));
    }
    EXPECT_TRUE(records::Finish(reader));
    EXPECT_EQ((Counts{reader.practices.count, reader.skippedLines,
                      reader.dataTestLines}),
              c.counts);
  }
}

// A line of a megabyte, fed in blocks as a file is read, costs no memory
// and leaves the next line alone.
TEST(LogReader, SkipsLinesOfAMegabyteWithoutKeepingThem) {
  const std::string long_line =
      std::string(1 << 20, 'a') + Good + std::string(1 << 20, '\0');
  const std::string repeated = [] {
    std::string s;
    while (s.size() < (1u << 20)) s += Good + "\r";
    return s;
  }();
  for (const std::string& line : {long_line, repeated}) {
    const std::string log = line + "\r\n" + Good + "\r\n" + line;
    records::LogReader reader;
    constexpr std::size_t Block = 64 * 1024;
    const std::size_t before = allocatedBytes;
    for (std::size_t at = 0; at < log.size(); at += Block) {
      EXPECT_TRUE(records::Feed(
          reader, Bytes(std::string_view(log).substr(at, Block))));
    }
    EXPECT_TRUE(records::Finish(reader));
    EXPECT_EQ((Counts{reader.practices.count, reader.skippedLines,
                      reader.dataTestLines}),
              (Counts{1, 2, 0}));
    // The records' blocks are the system's, and a line's bytes stay in the
    // reader: the heap gives nothing.
    EXPECT_EQ(allocatedBytes - before, 0u);
  }
}

TEST(LogReader, ReadsAFileThatIsNoLogAtAll) {
  // The start of a model file, and bytes of every value.
  std::string bytes = "\x05\x00\x1d\x00\x40\x01\x00\x00"s;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  // Two LFs among them, and the rest after the last.
  EXPECT_EQ(CountsOf(bytes), (Counts{0, 2, 0}));
  EXPECT_EQ(CountsOf(""), (Counts{0, 0, 0}));
}

// Any cut of the log into blocks reads as the whole log at once.
TEST(LogReader, ReadsTheSameInBlocksOfAnySize) {
  const std::string log = Good + "\r\n" + std::string(70, 'x') + "\r\n" +
                          Line("  5", "12.5", "9.99", "00-12-31 23:59") +
                          "\r\n" + std::string(3, '\0') + "\x1a\r\n" +
                          std::string(300, 'q') + "\r\n" +
                          Line("005", "1005.5", "0", "00-02-29 08:00") + "\x1a";
  const std::vector<std::string> rows = Rows(log);
  const Counts counts = CountsOf(log);
  ASSERT_EQ(counts, (Counts{3, 3, 1}));
  for (std::size_t cut = 0; cut <= log.size(); ++cut) {
    for (std::size_t second = cut; second <= log.size(); second += 7) {
      records::LogReader reader;
      const std::string_view all(log);
      EXPECT_TRUE(records::Feed(reader, Bytes(all.substr(0, cut))));
      EXPECT_TRUE(records::Feed(reader, Bytes(all.substr(cut, second - cut))));
      EXPECT_TRUE(records::Feed(reader, Bytes(all.substr(second))));
      EXPECT_TRUE(records::Finish(reader));
      SCOPED_TRACE(testing::Message() << "cut at " << cut << ", " << second);
      EXPECT_EQ((Counts{reader.practices.count, reader.skippedLines,
                        reader.dataTestLines}),
                counts);
      EXPECT_EQ(RowsKept(reader), rows);
    }
  }
}

TEST(LogReader, KeepsTheLatestPracticesAndCountsTheOlder) {
  // A block of lines a minute apart, read over and over.
  constexpr std::size_t Lines = 1440;
  std::string block;
  for (std::size_t i = 0; i < Lines; ++i) {
    const std::size_t h = i / 60;
    const std::size_t m = i % 60;
    block +=
        Line("240", "300", "2",
             "26-12-20 " + std::to_string(h / 10) + std::to_string(h % 10) +
                 ":" + std::to_string(m / 10) + std::to_string(m % 10)) +
        "\r\n";
  }
  const std::size_t extra = 3;
  const std::size_t total = records::MaxPractices + extra;
  records::LogReader reader;
  for (std::size_t read = 0; read < total; read += Lines) {
    const std::size_t lines = std::min(Lines, total - read);
    EXPECT_TRUE(records::Feed(reader, Bytes(std::string_view(block).substr(
                                          0, lines * (block.size() / Lines)))));
  }
  EXPECT_TRUE(records::Finish(reader));
  EXPECT_EQ(reader.practices.count, records::MaxPractices);
  EXPECT_EQ(reader.droppedPractices, extra);
  EXPECT_EQ(reader.skippedLines, 0u);
  EXPECT_EQ(Row(records::PracticeAt(reader.practices, 0)),
            "2026-12-20T00:03,240,240,300,2,60");
  const std::size_t lastOfBlock = (total - 1) % Lines;
  EXPECT_EQ(
      records::PracticeAt(reader.practices, records::MaxPractices - 1).minute %
          console::MinutesPerDay,
      lastOfBlock);
}

// As the CSV reads: each block's records taken out before the next block.
TEST(LogReader, EmptiedAfterEachFeedKeepsToItsFirstBlockOfRecords) {
  std::string block;
  for (std::size_t m = 0; m < 60; ++m) {
    block +=
        Line("240", "300", "2",
             "26-12-20 10:" + std::to_string(m / 10) + std::to_string(m % 10)) +
        "\r\n";
  }
  // More records than a block of them holds, and a few over.
  const std::size_t feeds = 3 * records::PracticeBlockSize / 60 + 1;
  records::LogReader reader;
  std::size_t rows = 0;
  for (std::size_t i = 0; i < feeds; ++i) {
    ASSERT_TRUE(records::Feed(reader, Bytes(block)));
    rows += reader.practices.count;
    EXPECT_EQ(Row(records::PracticeAt(reader.practices, 59)),
              "2026-12-20T10:59,240,240,300,2,60");
    records::Empty(reader.practices);
  }
  EXPECT_TRUE(records::Finish(reader));
  EXPECT_EQ(rows, feeds * 60);
  const auto& blocks = reader.practices.blocks;
  EXPECT_NE(blocks[0].value, nullptr);
  EXPECT_EQ(std::count_if(blocks.begin(), blocks.end(),
                          [](const auto& b) { return b.value != nullptr; }),
            1);
}

TEST(Csv, HasAHeaderAndRowsOfTheLogsTexts) {
  EXPECT_EQ(records::CsvHeader,
            "date,score,logged_score,speed,miss_rate,wpm\r\n");
  // The longest row there is.
  records::PracticeRecord r;
  r.speed = 999999999;
  r.missRate = 9999999999;
  r.minute =
      100 * 365 * console::MinutesPerDay + 25 * console::MinutesPerDay - 1;
  r.loggedScore = 535;
  r.score = 65535;
  EXPECT_EQ(Row(r), "2079-12-31T23:59,65535,535,99999.9999,999999.9999,20000");
}

// The CSV of a fixture log: 24 practices among other lines.  The expected
// file was made from the log by a script of its own, not by this program.
TEST(Csv, OfAFixtureLogIsExact) {
  const fs::path data = fs::path(__FILE__).parent_path() / "data" / "history";
  records::LogReader reader;
  ReadAll(reader, FileBytes(data / "week.log"));
  std::string csv(records::CsvHeader);
  for (const std::string& row : RowsKept(reader)) csv += row + "\r\n";
  EXPECT_EQ(csv, FileBytes(data / "week.csv"));
}

// The summary's figures of a log.
records::HistorySummary SummaryOf(const std::string& log) {
  records::LogReader reader;
  ReadAll(reader, log);
  return records::Summarise(reader.practices);
}

std::string DateOf(std::uint32_t minute) {
  std::array<char, records::IsoDateTimeSize> text{};
  return std::string(text.data(), records::IsoDate(minute, true, text));
}

TEST(Summary, OfNoPracticeIsEmpty) {
  const records::HistorySummary s = SummaryOf("hello\r\n");
  EXPECT_EQ(s.practices, 0u);
  EXPECT_EQ(s.recentCount, 0u);
  EXPECT_EQ(s.lastWeekPractices, 0u);
}

TEST(Summary, FindsTheFirstBestAndTheSpan) {
  const std::string log =
      Line("240", "300", "2", "26-12-20 14:03") + "\r\n" +
      Line("300", "310.5", "0.5", "26-12-18 09:00") + "\r\n" +  // earliest
      Line("290", "310.5", "0.4", "26-12-21 10:00") + "\r\n" +  // speed tie
      Line("300", "305", "0.1", "26-12-22 11:00") + "\r\n" +    // score tie
      Line("100", "120", "1", "26-12-19 12:00") + "\r\n";
  const records::HistorySummary s = SummaryOf(log);
  EXPECT_EQ(s.practices, 5u);
  EXPECT_EQ(DateOf(s.firstMinute), "2026-12-18T09:00");
  EXPECT_EQ(DateOf(s.lastMinute), "2026-12-22T11:00");
  EXPECT_EQ(s.bestSpeed, 3105000u);
  EXPECT_EQ(DateOf(s.bestSpeedMinute), "2026-12-18T09:00");
  EXPECT_EQ(s.bestScore, 300u);
  EXPECT_EQ(DateOf(s.bestScoreMinute), "2026-12-18T09:00");
}

TEST(Summary, ComparesTheLastTenWithTheTenBefore) {
  struct Case {
    int practices;
    std::uint16_t recentCount;
    std::uint32_t recentSum;
    std::uint16_t earlierCount;
    std::uint32_t earlierSum;
  };
  // Practice i (from 1) scores 100 + i.
  const Case cases[] = {
      {1, 1, 101, 0, 0},        {9, 9, 945, 0, 0},
      {10, 10, 1055, 0, 0},     {11, 10, 1065, 1, 101},
      {15, 10, 1105, 5, 515},   {20, 10, 1155, 10, 1055},
      {25, 10, 1205, 10, 1105},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.practices);
    std::string log;
    for (int i = 1; i <= c.practices; ++i) {
      log +=
          Line(std::to_string(100 + i), "300", "0", "26-12-20 14:03") + "\r\n";
    }
    const records::HistorySummary s = SummaryOf(log);
    EXPECT_EQ(s.recentCount, c.recentCount);
    EXPECT_EQ(s.recentScoreSum, c.recentSum);
    EXPECT_EQ(s.earlierCount, c.earlierCount);
    EXPECT_EQ(s.earlierScoreSum, c.earlierSum);
  }
}

// The week that ends with the latest practice's day, whatever the order.
TEST(Summary, CountsTheWeekOfTheLatestPractice) {
  const std::string log =
      Line("240", "300", "2", "27-02-22 23:59") + "\r\n" +  // eight days
      Line("240", "300", "2", "27-02-23 00:00") + "\r\n" +  // seven days
      Line("240", "300", "2", "27-03-01 12:00") + "\r\n" +  // the latest
      Line("240", "300", "2", "27-02-28 23:59") + "\r\n" +
      Line("240", "300", "2", "27-03-01 00:00") + "\r\n" +
      Line("240", "300", "2", "26-03-01 00:00") + "\r\n";  // a year before
  EXPECT_EQ(SummaryOf(log).lastWeekPractices, 4u);
}

}  // namespace
