// Tests of the history chart: exact charts of fixture logs, the width, the
// columns, the scales and the summary's lines.
//
// The golden charts in tests/data/history/ are the bytes a terminal gets:
// with the ASCII glyphs the program's CP932 as a pipe receives it, with the
// block glyphs UTF-8 as a UTF-8 terminal receives it; each line ends with
// CR LF.  PNT_WRITE_GOLDEN=1 writes them afresh instead of comparing, for a
// change of the chart that is meant (review the difference before a commit).
#include "views/history_chart.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chart_columns.hpp"
#include "console/messages.hpp"
#include "console/terminal.hpp"
#include "records/log_reader.hpp"
#include "view_lines.hpp"

namespace {

using console::Cp932;
namespace fs = std::filesystem;

const fs::path DataDir = fs::path(__FILE__).parent_path() / "data" / "history";

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  EXPECT_TRUE(in.good()) << file;
  return {std::istreambuf_iterator<char>(in), {}};
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::unique_ptr<records::LogReader> Read(std::string_view log) {
  auto reader = std::make_unique<records::LogReader>();
  EXPECT_TRUE(records::Feed(*reader, Bytes(log)));
  EXPECT_TRUE(records::Finish(*reader));
  return reader;
}

std::unique_ptr<views::HistoryChart> ChartOf(
    const records::LogReader& reader, std::uint16_t width,
    views::GlyphSet glyphs,
    console::Language language = console::Language::Source) {
  auto chart = std::make_unique<views::HistoryChart>();
  views::PrepareChart(reader, width, glyphs, language, *chart);
  return chart;
}

// Each line as the terminal gets it, without its line end.
std::vector<std::string> Lines(const views::HistoryChart& chart) {
  return testing_support::ViewLines(
      chart.lineCount, chart.glyphs,
      [&chart](std::uint16_t i, views::ChartLine& line) {
        views::RenderChartLine(chart, i, line);
      });
}

// The text of the first line of kind (and row) in chart.
std::string LineOfKind(const views::HistoryChart& chart,
                       views::ChartLineKind kind, std::uint8_t row = 0) {
  const std::vector<std::string> lines = Lines(chart);
  for (std::uint16_t i = 0; i < chart.lineCount; ++i) {
    if (chart.lines[i].kind == kind && chart.lines[i].row == row) {
      return lines[i];
    }
  }
  ADD_FAILURE() << "no line of that kind";
  return {};
}

std::string Screen(const views::HistoryChart& chart) {
  std::string screen;
  for (const std::string& line : Lines(chart)) screen += line + "\r\n";
  return screen;
}

struct GoldenCase {
  std::string_view log;
  std::uint16_t width;
  views::GlyphSet glyphs;
  std::string_view golden;
  console::Language language = console::Language::Source;
};

TEST(HistoryChart, DrawsTheFixtureLogsExactly) {
  using views::GlyphSet;
  const GoldenCase cases[] = {
      // 24 practices over nine days, one above 10 % misses, between them a
      // data test and a line of another program.
      {"week.log", 80, GlyphSet::Ascii, "week-80-ascii.txt"},
      {"week.log", 80, GlyphSet::Blocks, "week-80-blocks.txt"},
      // 200 practices from December 1999 to March 2000: several a column.
      {"months.log", 40, GlyphSet::Ascii, "months-40-ascii.txt"},
      {"months.log", 40, GlyphSet::Blocks, "months-40-blocks.txt"},
      {"months.log", 80, GlyphSet::Ascii, "months-80-ascii.txt"},
      {"months.log", 80, GlyphSet::Blocks, "months-80-blocks.txt"},
      {"months.log", 132, GlyphSet::Blocks, "months-132-blocks.txt"},
      // No practice at all: the summary's counts alone.
      {"noise.log", 80, GlyphSet::Ascii, "noise-80-ascii.txt"},
      // A first few days: three practices, each on a day of its own.
      {"three.log", 40, GlyphSet::Ascii, "three-40-ascii.txt"},
      {"three.log", 40, GlyphSet::Blocks, "three-40-blocks.txt"},
      {"three.log", 80, GlyphSet::Ascii, "three-80-ascii.txt"},
      {"three.log", 80, GlyphSet::Blocks, "three-80-blocks.txt"},
      {"three.log", 132, GlyphSet::Ascii, "three-132-ascii.txt"},
      {"three.log", 132, GlyphSet::Blocks, "three-132-blocks.txt"},
      // Two weeks of two practices a day, from 240 up past 300.
      {"fortnight.log", 40, GlyphSet::Ascii, "fortnight-40-ascii.txt"},
      {"fortnight.log", 40, GlyphSet::Blocks, "fortnight-40-blocks.txt"},
      {"fortnight.log", 80, GlyphSet::Ascii, "fortnight-80-ascii.txt"},
      {"fortnight.log", 80, GlyphSet::Blocks, "fortnight-80-blocks.txt"},
      {"fortnight.log", 132, GlyphSet::Ascii, "fortnight-132-ascii.txt"},
      {"fortnight.log", 132, GlyphSet::Blocks, "fortnight-132-blocks.txt"},
      // 3000 practices over two years, from 150 up past 400.
      {"years.log", 40, GlyphSet::Ascii, "years-40-ascii.txt"},
      {"years.log", 40, GlyphSet::Blocks, "years-40-blocks.txt"},
      {"years.log", 80, GlyphSet::Ascii, "years-80-ascii.txt"},
      {"years.log", 80, GlyphSet::Blocks, "years-80-blocks.txt"},
      {"years.log", 132, GlyphSet::Ascii, "years-132-ascii.txt"},
      {"years.log", 132, GlyphSet::Blocks, "years-132-blocks.txt"},
      // In English: the same charts, every text in its English.
      {"week.log", 80, GlyphSet::Ascii, "week-80-ascii-en.txt",
       console::Language::English},
      {"week.log", 80, GlyphSet::Blocks, "week-80-blocks-en.txt",
       console::Language::English},
      {"three.log", 40, GlyphSet::Blocks, "three-40-blocks-en.txt",
       console::Language::English},
      {"noise.log", 80, GlyphSet::Ascii, "noise-80-ascii-en.txt",
       console::Language::English},
      // Japanese is the texts as written.
      {"week.log", 80, GlyphSet::Blocks, "week-80-blocks.txt",
       console::Language::Japanese},
  };
  const bool write = std::getenv("PNT_WRITE_GOLDEN") != nullptr;
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.golden);
    const auto reader = Read(FileBytes(DataDir / c.log));
    const std::string screen =
        Screen(*ChartOf(*reader, c.width, c.glyphs, c.language));
    if (write) {
      std::ofstream(DataDir / c.golden, std::ios::binary) << screen;
      continue;
    }
    EXPECT_EQ(screen, FileBytes(DataDir / c.golden));
  }
}

// Extremes of every figure: the largest values, the widest labels, the
// earliest and latest dates, a week of 2000 practices.
std::string ExtremeLog() {
  std::string log;
  for (int i = 0; i < 2000; ++i) {
    const bool big = i % 3 == 0;
    log += std::string(big ? "535" : "  7") + std::string(Cp932<" 点, ">) +
           (big ? "99999.9999" : "0.0001") + std::string(Cp932<" 文字/分, ">) +
           (i % 2 ? "999999.9999" : "0") + std::string(Cp932<" %, 日付: ">) +
           (i == 0 ? "80-01-01 00:00" : "79-12-31 23:59") + "\r\n";
  }
  return log;
}

TEST(HistoryChart, KeepsToTheWidthExactly) {
  const std::string logs[] = {FileBytes(DataDir / "months.log"),
                              FileBytes(DataDir / "week.log"), ExtremeLog(),
                              "hello\r\n"};
  for (const std::string& log : logs) {
    const auto reader = Read(log);
    for (const views::GlyphSet glyphs :
         {views::GlyphSet::Ascii, views::GlyphSet::Blocks}) {
      for (std::uint16_t width = 0; width <= 420; ++width) {
        const auto chart = ChartOf(*reader, width, glyphs);
        const std::size_t expected = std::clamp<std::uint16_t>(
            width, views::MinChartWidth, views::MaxChartWidth);
        SCOPED_TRACE(testing::Message() << "width " << width);
        ASSERT_EQ(chart->width, expected);
        views::ChartLine line;
        for (std::uint16_t i = 0; i < chart->lineCount; ++i) {
          views::RenderChartLine(*chart, i, line);
          const std::size_t columns = testing_support::ChartColumns(line);
          const views::ChartLineKind kind = chart->lines[i].kind;
          if (kind == views::ChartLineKind::SpeedAxis ||
              kind == views::ChartLineKind::MissRateAxis) {
            ASSERT_EQ(columns, expected) << "line " << i;
          } else {
            ASSERT_LE(columns, expected) << "line " << i;
          }
        }
      }
    }
  }
}

std::string PracticeLine(std::string_view score, std::string_view speed,
                         std::string_view missRate,
                         std::string_view date = "26-12-20 14:03") {
  return std::string(score) + std::string(Cp932<" 点, ">) + std::string(speed) +
         std::string(Cp932<" 文字/分, ">) + std::string(missRate) +
         std::string(Cp932<" %, 日付: ">) + std::string(date) + "\r\n";
}

// count practices of 200 characters a minute without a miss, perDay a day
// from 2026-11-01 (up to 92 days).
std::string DailyLog(int count, int perDay) {
  std::string log;
  for (int i = 0; i < count; ++i) {
    const int day = i / perDay;
    const int month = day < 30 ? 11 : day < 61 ? 12 : 1;
    const int date = day < 30 ? day + 1 : day < 61 ? day - 29 : day - 60;
    std::string when = month == 1    ? "27-01-"
                       : month == 11 ? "26-11-"
                                     : "26-12-";
    if (date < 10) when += '0';
    when += std::to_string(date);
    when += " 19:00";
    log += PracticeLine("200", "200", "0", when);
  }
  return log;
}

// Two practices a column, 100 and 300 in turn, make columns of 200 each;
// one a column, they stand apart.
TEST(HistoryChart, ShowsTheMeanOfEachColumnsPractices) {
  constexpr std::uint16_t Width = 40;
  const auto probe = ChartOf(*Read(PracticeLine("100", "100", "0")), Width,
                             views::GlyphSet::Ascii);
  const std::size_t plotColumns = Width - probe->labelWidth - 2u;
  for (const std::size_t perColumn : {std::size_t{1}, std::size_t{2}}) {
    std::string log;
    for (std::size_t i = 0; i < plotColumns * perColumn; ++i) {
      log += i % 2 == 0 ? PracticeLine("100", "100", "0")
                        : PracticeLine("300", "300", "0");
    }
    const auto chart = ChartOf(*Read(log), Width, views::GlyphSet::Ascii);
    ASSERT_EQ(chart->labelWidth, probe->labelWidth);
    using Kind = views::ChartLineKind;
    const std::string margin(chart->labelWidth + 1u, ' ');
    const std::string bottom = LineOfKind(*chart, Kind::SpeedRow, 9);
    const std::string runs = LineOfKind(*chart, Kind::ColumnRuns);
    if (perColumn == 2) {
      // 200 is the top of the scale: every row full.
      EXPECT_EQ(LineOfKind(*chart, Kind::SpeedRow, 0),
                "200 |" + std::string(plotColumns, '#'));
      EXPECT_EQ(bottom, margin + "|" + std::string(plotColumns, '#'));
      EXPECT_EQ(runs, std::string(Cp932<"     1 列 = 2 回">));
    } else {
      // The top, 300, is a score mark: dotted where no bar stands.
      std::string alternating;
      for (std::size_t c = 0; c < plotColumns; ++c) {
        alternating += c % 2 == 0 ? '.' : '#';
      }
      EXPECT_EQ(LineOfKind(*chart, Kind::SpeedRow, 0), "300 |" + alternating);
      EXPECT_EQ(bottom, margin + "|" + std::string(plotColumns, '#'));
      EXPECT_EQ(runs, std::string(Cp932<"     1 列 = 1 回">));
    }
  }
}

// The top of each scale: round, at least the tallest column, and at most
// half again as tall.
TEST(HistoryChart, ScalesToTheTallestColumn) {
  struct Case {
    std::string_view speed, missRate;
    std::string_view speedTop, missRateTop;
  };
  const Case cases[] = {
      {"300", "0", "300", "2"},
      {"300.0001", "2", "400", "2"},
      {"0.5", "2.0001", "5", "2.4"},
      {"451", "7", "500", "8"},
      {"1234.5", "12", "1250", "12"},
      {"1250.0001", "12.0001", "1500", "16"},
      {"99999.9999", "999999.9999", "100000", "1000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    const auto chart = ChartOf(*Read(PracticeLine("  1", c.speed, c.missRate)),
                               80, views::GlyphSet::Ascii);
    const auto labelOf = [&](views::ChartLineKind kind) {
      const std::string line = LineOfKind(*chart, kind);
      const std::string value = line.substr(0, line.find(" |"));
      return value.substr(value.find_first_not_of(' '));
    };
    EXPECT_EQ(labelOf(views::ChartLineKind::SpeedRow), c.speedTop);
    EXPECT_EQ(labelOf(views::ChartLineKind::MissRateRow), c.missRateTop);
  }
}

// With room to spare each practice is a bar of up to four cells with a gap,
// spread up to a date's width apart; each bar is dated where there is room,
// else the first, the last and some between.
TEST(HistoryChart, DrawsFewPracticesWideAndDatesTheAxis) {
  using Kind = views::ChartLineKind;
  struct Case {
    int practices;
    int perDay;
    std::uint16_t width;
    std::string bottomRow, axis, dates;
  };
  const Case cases[] = {
      {1, 1, 40, "    |####", "  0 ++----------------------------------",
       "     2026-11-01"},
      {3, 1, 40, "    |####       ####       ####",
       "  0 ++----------+----------+------------",
       "     2026-11-01 2026-11-02 2026-11-03"},
      {4, 1, 40, "    |####    ####    ####    ####",
       "  0 ++-----------------------+----------",
       "     2026-11-01              2026-11-04"},
      {7, 1, 40, "    |#### #### #### #### #### #### ####",
       "  0 ++-----------------------------+----",
       "     2026-11-01               2026-11-07"},
      {8, 1, 40, "    |### ### ### ### ### ### ### ###",
       "  0 ++---------------------------+------",
       "     2026-11-01               2026-11-08"},
      {11, 1, 40, "    |## ## ## ## ## ## ## ## ## ## ##",
       "  0 ++-----------------------------+----",
       "     2026-11-01               2026-11-11"},
      {17, 1, 40, "    |# # # # # # # # # # # # # # # # #",
       "  0 ++-------------------------------+--",
       "     2026-11-01               2026-11-17"},
      {18, 1, 40, "    |##################",
       "  0 ++----------------+-----------------",
       "     2026-11-01       2026-11-18"},
      {35, 1, 40, "    |###################################",
       "  0 ++---------------------------------+",
       "     2026-11-01               2026-12-05"},
      // More practices than cells: the last column's date is its last
      // practice's.
      {36, 1, 40, "    |###################################",
       "  0 ++---------------------------------+",
       "     2026-11-01               2026-12-06"},
      {75, 1, 80,
       "    "
       "|######################################################################"
       "#####",
       "  0 "
       "++--------------------+---------------------+--------------------------"
       "----+",
       "     2026-11-01           2026-11-22            2026-12-14            "
       "2027-01-14"},
      // A day's date is shown once, also where several practices share it.
      {2, 2, 40, "    |####       ####",
       "  0 ++----------------------------------", "     2026-11-01"},
      {3, 2, 40, "    |####       ####       ####",
       "  0 ++---------------------+------------",
       "     2026-11-01            2026-11-02"},
      {75, 25, 80, "    |" + std::string(75, '#'),
       "  0 ++" + std::string(42, '-') + "+" + std::string(30, '-') + "+",
       "     2026-11-01" + std::string(33, ' ') + "2026-11-02" +
           std::string(12, ' ') + "2026-11-03"},
      {75, 40, 80, "    |" + std::string(75, '#'),
       "  0 ++" + std::string(73, '-') + "+",
       "     2026-11-01" + std::string(55, ' ') + "2026-11-02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.practices << " at " << c.width << ", "
                                    << c.perDay << " a day");
    const auto chart = ChartOf(*Read(DailyLog(c.practices, c.perDay)), c.width,
                               views::GlyphSet::Ascii);
    EXPECT_EQ(LineOfKind(*chart, Kind::SpeedRow, views::SpeedRows - 1),
              c.bottomRow);
    EXPECT_EQ(LineOfKind(*chart, Kind::SpeedAxis), c.axis);
    EXPECT_EQ(LineOfKind(*chart, Kind::MissRateAxis), c.axis);
    const std::vector<std::string> lines = Lines(*chart);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(c.dates)), 2);
  }
}

// 300 and 400, the marks the comments name, are dotted lines where the
// scale reaches them, each on its own row with its value for a label.
TEST(HistoryChart, MarksTheScoresTheCommentsName) {
  struct Case {
    std::string_view score, speed;  // the same, without a miss
    std::vector<std::pair<std::uint8_t, std::string>> marked;  // row, line
  };
  const std::string dots(31, '.');
  const Case cases[] = {
      {"250", "250", {}},
      {"300", "300", {{0, "300 |####" + dots}}},
      {"300", "300.0001", {{0, "400 |...." + dots}, {2, "300 |####" + dots}}},
      {"451", "451", {{2, "400 |####" + dots}, {4, "300 |####" + dots}}},
      {"000",
       "1000",
       {{6, " 400 |####" + dots.substr(1)},
        {7, " 300 |####" + dots.substr(1)}}},
      // Rows of 125 are too far apart to tell 300 from 400.
      {"000", "1000.0001", {}},
  };
  using Kind = views::ChartLineKind;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    const auto chart = ChartOf(*Read(PracticeLine(c.score, c.speed, "0")), 40,
                               views::GlyphSet::Ascii);
    std::vector<std::pair<std::uint8_t, std::string>> marked;
    const std::vector<std::string> lines = Lines(*chart);
    for (std::uint16_t i = 0; i < chart->lineCount; ++i) {
      const views::ChartLinePlan plan = chart->lines[i];
      if (plan.kind != Kind::SpeedRow && plan.kind != Kind::MissRateRow) {
        continue;
      }
      const std::string_view plot =
          std::string_view(lines[i]).substr(lines[i].find('|'));
      const bool dotted = plot.find('.') != std::string_view::npos;
      if (plan.kind == Kind::SpeedRow && dotted) {
        marked.emplace_back(plan.row, lines[i]);
      } else {
        EXPECT_FALSE(dotted) << lines[i];
      }
    }
    EXPECT_EQ(marked, c.marked);
  }
}

// The summary's lines under the charts, from the line after the blank one.
std::vector<std::string> SummaryLines(const records::LogReader& reader) {
  const auto chart = ChartOf(reader, 80, views::GlyphSet::Blocks);
  std::vector<std::string> lines = Lines(*chart);
  const auto blank = std::find(lines.begin(), lines.end(), "");
  return {blank == lines.end() ? lines.begin() : blank + 1, lines.end()};
}

TEST(HistoryChart, ComparesTheMeansUpAndDown) {
  struct Case {
    std::vector<std::string_view> earlier;  // before ten practices of recent
    std::string_view recent;
    std::vector<std::string> summary;  // from the recent mean on
  };
  const Case cases[] = {
      {{}, "", {"さいきん 1 回の平均: 300 点"}},
      {{"200"},
       "275",
       {"さいきん 10 回の平均: 275 点", "その前の 1 回の平均: 200 点",
        "ちがい: +75 点 (あがり)"}},
      {{"300", "300", "301"},
       "150",
       {"さいきん 10 回の平均: 150 点", "その前の 3 回の平均: 300.3334 点",
        "ちがい: -150.3334 点 (さがり)"}},
      {{"200"},
       "200",
       {"さいきん 10 回の平均: 200 点", "その前の 1 回の平均: 200 点",
        "ちがい: 0 点"}},
  };
  for (const Case& c : cases) {
    std::string log;
    for (const std::string_view score : c.earlier) {
      log += PracticeLine(score, "300", "0");
    }
    for (int i = 0; i < records::RecentCount; ++i) {
      log +=
          c.recent.empty() && i > 0
              ? ""
              : PracticeLine(c.recent.empty() ? "300" : c.recent, "300", "0");
    }
    const std::vector<std::string> lines = SummaryLines(*Read(log));
    SCOPED_TRACE(testing::PrintToString(lines));
    // After the practices, their dates, the best speed (and its words a
    // minute) and the best score.
    constexpr std::ptrdiff_t Before = 5;
    ASSERT_GE(lines.size(), Before + c.summary.size());
    const std::vector<std::string> means(
        lines.begin() + Before,
        lines.begin() + Before + static_cast<std::ptrdiff_t>(c.summary.size()));
    EXPECT_EQ(means, c.summary);
  }
}

// The best speed in words a minute, under it; the minutes a day of the last
// week when the key file tells the week's time, after the practices a day.
TEST(HistoryChart, TellsWordsAMinuteAndMinutesADay) {
  const auto reader = Read(PracticeLine("240", "322.9531", "0"));
  const auto chart = ChartOf(*reader, 80, views::GlyphSet::Ascii);
  EXPECT_EQ(LineOfKind(*chart, views::ChartLineKind::BestWpm),
            "          64.6 WPM");
  const std::vector<std::string> without = Lines(*chart);
  EXPECT_EQ(std::count(without.begin(), without.end(),
                       Cp932<"さいごの 7 日: 1 日 12.5 分間">),
            0);
  struct Case {
    std::uint64_t ms;
    std::string_view line;
  };
  const Case cases[] = {
      {5250000, Cp932<"さいごの 7 日: 1 日 12.5 分間">},
      {0, Cp932<"さいごの 7 日: 1 日 0.0 分間">},
      {60000, Cp932<"さいごの 7 日: 1 日 0.1 分間">},
      // To the nearest tenth.
      {6 * 7 * 5000 - 1, Cp932<"さいごの 7 日: 1 日 0.5 分間">},
      {4 * 7 * 6000 - 1, Cp932<"さいごの 7 日: 1 日 0.4 分間">},
      // No day has more minutes than a day, whatever a damaged key file
      // says.
      {4294967295, Cp932<"さいごの 7 日: 1 日 1440.0 分間">},
      {~std::uint64_t{0}, Cp932<"さいごの 7 日: 1 日 1440.0 分間">},
  };
  for (const Case& c : cases) {
    auto timed = std::make_unique<views::HistoryChart>();
    views::PrepareChart(*reader, 80, views::GlyphSet::Ascii,
                        console::Language::Source, *timed, c.ms);
    const std::vector<std::string> lines = Lines(*timed);
    const auto week = std::find(lines.begin(), lines.end(),
                                Cp932<"さいごの 7 日: 1 日 0.1 回">);
    ASSERT_NE(week, lines.end());
    ASSERT_NE(week + 1, lines.end());
    EXPECT_EQ(*(week + 1), c.line);
    EXPECT_EQ(lines.size(), without.size() + 1);
  }
}

TEST(HistoryChart, SaysWhatWasLeftOut) {
  auto reader = Read(PracticeLine("240", "300", "2") + "hello\r\n");
  reader->droppedPractices = 3;
  const std::vector<std::string> lines = SummaryLines(*reader);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"はぶいた練習: 3 回", "とばした行: 1",
                                      "  でーたのてすと: 0"}));
}

// Below 40 columns one line says the charts need 40, and the summary
// follows as at 40; a log without practices has no charts to leave out.
TEST(HistoryChart, SaysBelowFortyColumnsThatTheChartsNeedThem) {
  const std::string needs = "グラフには 40 列いります。";
  const auto week = Read(FileBytes(DataDir / "week.log"));
  const auto noise = Read(FileBytes(DataDir / "noise.log"));
  const std::vector<std::string> weekAt40 =
      Lines(*ChartOf(*week, 40, views::GlyphSet::Blocks));
  const std::vector<std::string> weekSummary = SummaryLines(*week);
  const std::vector<std::string> noiseAt80 =
      Lines(*ChartOf(*noise, 80, views::GlyphSet::Blocks));
  for (const int width : {0, 1, 20, 39}) {
    SCOPED_TRACE(width);
    std::vector<std::string> expected = {needs, ""};
    expected.insert(expected.end(), weekSummary.begin(), weekSummary.end());
    EXPECT_EQ(Lines(*ChartOf(*week, static_cast<std::uint16_t>(width),
                             views::GlyphSet::Blocks)),
              expected);
    EXPECT_EQ(Lines(*ChartOf(*noise, static_cast<std::uint16_t>(width),
                             views::GlyphSet::Blocks)),
              noiseAt80);
  }
  EXPECT_EQ(weekAt40.front(), "入力速度 (文字/分) と得点");
}

}  // namespace
