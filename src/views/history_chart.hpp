// views/history_chart.hpp: the result log's history as a chart.
//
// Two charts over the practices in the order of the log, one column each,
// and a summary.  The first shows in each column the speed, and inside it
// the score drawn solid: the light part above the score is what the misses
// cost; faint lines mark 300 and 400, the scores the comments speak of.
// The second shows the miss rate.  Where there are more practices than
// cells, each column stands for a run of consecutive practices (the runs
// differ by one at most) and shows their means; the line under the charts
// says how many.  With few practices a column is a bar up to MaxBarWidth
// cells wide with a gap after it.  Both charts share their columns, and
// under each axis stand the dates of the first and the last practice, and
// of some columns between where the width leaves room.
//
// The chart is text, line by line, and fits the width given exactly: no
// line is wider, and the axes span it.  Below MinChartWidth there is no
// room for the charts: one line says so, and the summary follows, at most
// MinChartWidth wide.  Each line comes as segments of labels and glyphs
// (views/chart_line): in Ascii, "#" solid, ":" light, "." marks, "|+-"
// axes and "+" dates; in Blocks, U+2581..U+2588 solid in eighths, U+2591
// light, U+2508 marks, U+2500 axes and U+252C dates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/language.hpp"
#include "records/log_reader.hpp"
#include "views/chart_line.hpp"

namespace views {

// The least width that holds the charts; a wider one than the most is drawn
// at the most.
inline constexpr std::uint16_t MinChartWidth = 40;
inline constexpr std::uint16_t MaxChartWidth = MaxLineColumns;

// A column drawn with room to spare is a bar of at most this many cells.
inline constexpr std::uint16_t MaxBarWidth = 4;

// The rows of each chart, with a value on every second row from the top.
inline constexpr std::uint16_t SpeedRows = 10;
inline constexpr std::uint16_t MissRateRows = 8;

// What a line of the chart shows; row counts rows from the top.
enum class ChartLineKind : std::uint8_t {
  Blank,
  NeedsWidth,  // in place of the charts, below MinChartWidth
  SpeedTitle,
  SpeedRow,
  SpeedAxis,
  SpeedKey,
  MissRateTitle,
  MissRateRow,
  MissRateAxis,
  AxisDates,  // under either axis
  ColumnRuns,
  Practices,
  Dates,
  BestSpeed,
  BestWpm,  // under the best speed: the same in words of five characters
  BestScore,
  RecentMean,
  EarlierMean,
  MeanChange,
  LastWeek,
  LastWeekTime,  // the minutes practised a day, from the key file
  Skipped,
  DataTest,
  Dropped,
};
struct ChartLinePlan {
  ChartLineKind kind = ChartLineKind::Blank;
  std::uint8_t row = 0;
};

inline constexpr std::size_t MaxColumns = MaxChartWidth;
inline constexpr std::size_t MaxChartLines = 48;
// The dates under an axis: each takes its ten cells (YYYY-MM-DD) and a
// blank at least.
inline constexpr std::uint16_t DateCells = 11;
inline constexpr std::size_t MaxDates = MaxChartWidth / DateCells + 1;

// The chart of one log, ready to be drawn line by line.  Large: keep it off
// the stack.
struct HistoryChart {
  // The width every line keeps within: the one given, or the nearest of
  // MinChartWidth and MaxChartWidth.
  std::uint16_t width = MinChartWidth;
  GlyphSet glyphs = GlyphSet::Ascii;
  console::Language language = console::Language::Source;  // of its texts
  std::uint16_t labelWidth = 0;  // the values left of the axes
  std::uint16_t columns = 0;     // the columns in use
  // Column c takes the cells from c * pitch, its bar the first barWidth of
  // them (1 to MaxBarWidth); the rest of its pitch is a gap.
  std::uint16_t pitch = 1;
  std::uint16_t barWidth = 1;
  std::size_t shortestRun = 0;  // practices in a column: this or one more
  std::size_t longestRun = 0;
  // Each column's means in ten-thousandths, truncated.
  std::array<std::uint64_t, MaxColumns> speed{};
  std::array<std::uint64_t, MaxColumns> score{};
  std::array<std::uint64_t, MaxColumns> missRate{};
  // The date under each column: its first practice's, for the last column
  // its last practice's.
  std::array<std::uint32_t, MaxColumns> dateMinute{};
  // The columns whose dates are shown, left to right, and the cell of the
  // plot where each date begins (its column's first cell, or earlier when
  // the date would pass the right end).
  std::array<std::uint16_t, MaxDates> dateColumn{};
  std::array<std::uint16_t, MaxDates> dateStart{};
  std::uint8_t dateCount = 0;
  // The value between labelled rows, in ten-thousandths.
  std::uint64_t speedStep = 0;
  std::uint64_t missRateStep = 0;
  // How many of the score marks (300, 400) the speed chart draws: those its
  // scale reaches, when its rows are close enough to tell them apart.
  std::uint8_t marksShown = 0;
  records::HistorySummary summary;
  // The time of the practices of the summary's last week, in ms, when the
  // key file tells it.
  std::optional<std::uint64_t> lastWeekMs;
  std::uint64_t skippedLines = 0;
  std::uint64_t dataTestLines = 0;
  std::uint64_t droppedPractices = 0;
  std::array<ChartLinePlan, MaxChartLines> lines{};
  std::uint16_t lineCount = 0;
};

// Lays out the chart of what reader has read, for width columns in glyphs,
// its texts in language, with the minutes practised a day over the last
// week when lastWeekMs, the time of its practices, is known.  With no
// practice at all there are only the summary's counts of lines.  Below
// MinChartWidth the chart's lines are laid out for MinChartWidth.
void PrepareChart(const records::LogReader& reader, std::uint16_t width,
                  GlyphSet glyphs, console::Language language,
                  HistoryChart& chart,
                  std::optional<std::uint64_t> lastWeekMs = std::nullopt);

// Writes line index (below chart.lineCount) of chart into line.
void RenderChartLine(const HistoryChart& chart, std::uint16_t index,
                     ChartLine& line);

}  // namespace views
