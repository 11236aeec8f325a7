// practice/history_chart.cpp: the result log's history as a chart.
#include "practice/history_chart.hpp"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>

#include "console/formatting.hpp"
#include "console/messages.hpp"

namespace practice {

namespace {

namespace msg = console::msg;

// Each cell is eighths high; a light cell needs at least half of it.
constexpr std::uint64_t Eighths = 8;
constexpr std::uint64_t HalfCell = Eighths / 2;
// Every second row carries its value, so a chart's top is this many steps.
constexpr std::uint16_t RowsPerLabel = 2;
// An odd row count would make step * (rows / RowsPerLabel) fall short of the rows drawn, and the
// labels would no longer match the bars' heights.
static_assert(SpeedRows % RowsPerLabel == 0 &&
              MissRateRows % RowsPerLabel == 0);

// Steps between labels are these, times a power of ten (in ten-thousandths),
// so that the labels are round and the top is at most half again the tallest
// column.
constexpr std::array<std::uint64_t, 9> StepMantissas = {10, 15, 20, 25, 30,
                                                        40, 50, 60, 80};
// The smallest steps: 1 character per minute, and half a percent (the miss
// rate chart then reaches at least 2 %).
constexpr std::uint64_t MinSpeedStep = RealUnit;
constexpr std::uint64_t MinMissRateStep = RealUnit / 2;

struct Glyphs {
  std::array<std::string_view, Eighths + 1> solid;  // by eighths filled
  std::string_view light;
  std::string_view axis;
  std::string_view corner;
  std::string_view rule;
};
// A cell is either blank or full here, so 4 eighths round up to "#". ChartRow compares a cell's
// text with solid[0], so 1 to 3 eighths count as blank and may give way to the light glyph.
constexpr Glyphs AsciiGlyphs = {
    .solid = {" ", " ", " ", " ", "#", "#", "#", "#", "#"},
    .light = ":",
    .axis = "|",
    .corner = "+",
    .rule = "-"};
// Even one eighth has a glyph of its own here, so only an empty cell can turn light. In UTF-8 each
// of these glyphs takes three bytes, so a line holds more bytes than it has cells.
constexpr Glyphs BlockGlyphs = {
    .solid = {" ", "\u2581", "\u2582", "\u2583", "\u2584", "\u2585", "\u2586",
              "\u2587", "\u2588"},
    .light = "\u2591",
    .axis = "\u2502",
    .corner = "\u2514",
    .rule = "\u2500"};

const Glyphs& GlyphsOf(GlyphSet set) {
  return set == GlyphSet::Blocks ? BlockGlyphs : AsciiGlyphs;
}

// The least step from StepMantissas, at least minStep, whose steps reach
// tallest (below 10^10, as every mean of the records is).
std::uint64_t StepFor(std::uint64_t tallest, std::uint64_t steps,
                      std::uint64_t minStep) {
  // The candidates rise from 10 to 80 and go on at 100, so the first that fits is the least. To
  // reach 2,350,000 in 5 steps, 400,000 is too small and 500,000 fits: labels 50 apart, up to 250.
  // A tallest of 0 ends at the first step that meets minStep.
  for (std::uint64_t power = 1;; power *= 10) {
    for (const std::uint64_t mantissa : StepMantissas) {
      const std::uint64_t step = mantissa * power;
      if (step >= minStep && step * steps >= tallest) return step;
    }
  }
}

// The line being written.
void Append(ChartLine& line, SegmentKind kind, std::string_view bytes) {
  // The line's bytes and segments are fixed arrays, so whoever adds text to a kind of line must
  // see that the longest case still fits.
  assert(line.byteCount + bytes.size() <= line.bytes.size());
  std::memcpy(line.bytes.data() + line.byteCount, bytes.data(), bytes.size());
  const auto length = static_cast<std::uint16_t>(bytes.size());
  // Neighbouring pieces of one kind join into one segment. ChartRow and Blanks append cell by cell
  // and rely on this to stay within the segment array.
  if (line.segmentCount > 0 &&
      line.segments[line.segmentCount - 1u].kind == kind) {
    line.segments[line.segmentCount - 1u].length = static_cast<std::uint16_t>(
        line.segments[line.segmentCount - 1u].length + length);
  } else {
    assert(line.segmentCount < line.segments.size());
    // The offset is the byte count before this piece, so byteCount may only be advanced
    // afterwards.
    line.segments[line.segmentCount++] = {kind, line.byteCount, length};
  }
  line.byteCount = static_cast<std::uint16_t>(line.byteCount + length);
}

void Label(ChartLine& line, std::string_view text) {
  Append(line, SegmentKind::Label, text);
}

void Blanks(ChartLine& line, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Label(line, " ");
}

// Decimal text of a count.
struct NumberText {
  // The largest 64-bit count has 20 digits, so to_chars always has room.
  std::array<char, 24> bytes{};
  std::size_t length = 0;
  // The view points into this object. Passing the View() of a temporary to Label works because
  // Label copies the bytes before the statement ends.
  [[nodiscard]] std::string_view View() const { return {bytes.data(), length}; }
};
NumberText CountText(std::uint64_t value) {
  NumberText t;
  t.length = static_cast<std::size_t>(
      std::to_chars(t.bytes.begin(), t.bytes.end(), value).ptr -
      t.bytes.begin());
  return t;
}
// RealToText's text of value.
NumberText RealText(double value) {
  NumberText t;
  console::RealToText(value, t.bytes);
  // The length is found by strlen, so the text must end in a zero byte within the array.
  t.length = std::strlen(t.bytes.data());
  return t;
}
NumberText FixedText(std::uint64_t tenThousandths) {
  return RealText(RealOf(tenThousandths));
}

void Date(ChartLine& line, std::uint32_t minute) {
  std::array<char, IsoDateTimeSize> text{};
  // IsoDate fills text and returns the length that the view takes; Label copies the bytes before
  // text goes out of scope.
  Label(line, std::string_view(text.data(), IsoDate(minute, false, text)));
}

// ", " and the date: a best and when it came.
void DateOfBest(ChartLine& line, std::uint32_t minute) {
  Label(line, ", ");
  Date(line, minute);
}

// The longest text of the labels of a scale.
std::uint16_t LabelWidthFor(std::uint64_t step, std::uint64_t steps) {
  std::size_t width = 1;  // the "0" of the axis
  // Every label is measured, not just the top one, since a lower label may be longer: 7.5 takes
  // more room than 10.
  for (std::uint64_t k = 1; k <= steps; ++k) {
    width = std::max(width, FixedText(step * k).length);
  }
  return static_cast<std::uint16_t>(width);
}

// A value of the axis, right-aligned, and the blank before the axis.
void AxisLabel(ChartLine& line, std::uint16_t labelWidth,
               const NumberText& value) {
  // A value wider than the column would make the unsigned subtraction below wrap to a huge count
  // of blanks. PrepareChart settles labelWidth so that every label fits.
  assert(value.length <= labelWidth);
  Blanks(line, labelWidth - value.length);
  Label(line, value.View());
  Label(line, " ");
}

// How high a value stands in a chart of rows with top, in eighths.
std::uint64_t EighthsOf(std::uint64_t value, std::uint64_t top,
                        std::uint16_t rows) {
  // Adding top / 2 rounds to the nearest eighth. With 10 rows and a top of 2,500,000, a value of
  // 2,350,000 stands 75 eighths high: nine full cells and 3 eighths of the tenth. StepFor never
  // returns 0, so top is above 0.
  return (value * Eighths * rows + top / 2) / top;
}

// One row of a chart: solid bars of solid, and light ones up to light where
// light is given.
void ChartRow(const HistoryChart& chart, std::uint16_t rows, std::uint8_t row,
              std::uint64_t step, const std::uint64_t* solid,
              const std::uint64_t* light, ChartLine& line) {
  const Glyphs& g = GlyphsOf(chart.glyphs);
  const std::uint64_t top = step * (rows / RowsPerLabel);
  // Rows count down from the top, and a label names the value at its row's upper edge. With 10
  // rows, row 0 shows 5 steps and row 8 shows 1; the 0 is on the axis line.
  if (row % RowsPerLabel == 0) {
    AxisLabel(line, chart.labelWidth,
              FixedText(step * static_cast<std::uint64_t>((rows - row) /
                                                          RowsPerLabel)));
  } else {
    // The extra blank matches the one AxisLabel puts after its value, so the axis stays in one
    // column.
    Blanks(line, chart.labelWidth + 1u);
  }
  Append(line, SegmentKind::Glyphs, g.axis);
  // The eighths that lie below this row: 72 for row 0 of 10, and 0 for the bottom row.
  const std::uint64_t base = Eighths * (rows - 1u - row);
  std::array<std::string_view, MaxColumns> cells{};
  std::size_t used = 0;
  for (std::size_t c = 0; c < chart.columns; ++c) {
    const std::uint64_t filled = EighthsOf(solid[c], top, rows);
    // The inner min stops the unsigned subtraction at 0 for bars that end below this row. A bar of
    // 75 eighths gives 3 over a base of 72, and over 64 gives 11, capped at 8.
    std::string_view cell =
        g.solid[std::min(filled - std::min(filled, base), Eighths)];
    // The solid bar wins wherever it shows, so the light one is seen only where it rises above it.
    if (cell == g.solid[0] && light != nullptr &&
        EighthsOf(light[c], top, rows) >= base + HalfCell) {
      cell = g.light;
    }
    cells[c] = cell;
    // Cells are gathered first so that blanks between bars are kept while those after the last
    // drawn cell are dropped.
    if (cell != g.solid[0]) used = c + 1;
  }
  for (std::size_t c = 0; c < used; ++c) {
    Append(line, SegmentKind::Glyphs, cells[c]);
  }
}

void Axis(const HistoryChart& chart, ChartLine& line) {
  const Glyphs& g = GlyphsOf(chart.glyphs);
  AxisLabel(line, chart.labelWidth, CountText(0));
  Append(line, SegmentKind::Glyphs, g.corner);
  // The label, its blank and the corner take labelWidth + 2 columns, the same room PrepareChart
  // takes off the width for the plot.
  for (std::size_t c = chart.labelWidth + 2u; c < chart.width; ++c) {
    Append(line, SegmentKind::Glyphs, g.rule);
  }
}

void SpeedKey(const HistoryChart& chart, ChartLine& line) {
  const Glyphs& g = GlyphsOf(chart.glyphs);
  Blanks(line, chart.labelWidth + 2u);
  // The solid glyph stands for the score and the light one for the speed. This must agree with the
  // order in which RenderChartLine hands the two series to ChartRow.
  Append(line, SegmentKind::Glyphs, g.solid[Eighths]);
  Label(line, msg::HistoryScoreKey);
  Append(line, SegmentKind::Glyphs, g.light);
  Label(line, msg::HistorySpeedKey);
}

void ColumnRuns(const HistoryChart& chart, ChartLine& line) {
  Blanks(line, chart.labelWidth + 2u);
  Label(line, msg::HistoryColumnLead);
  Label(line, CountText(chart.shortestRun).View());
  // A single number when all columns average equally many practices, else a range: 100 practices
  // in 30 columns read 3-4.
  if (chart.longestRun != chart.shortestRun) {
    Label(line, "-");
    Label(line, CountText(chart.longestRun).View());
  }
  Label(line, msg::HistoryTimes);
}

// count must be above 0, as the sum is divided by it; PlanLines leaves out the EarlierMean line
// when earlierCount is 0.
void Mean(ChartLine& line, std::string_view lead, std::uint16_t count,
          std::uint32_t sum) {
  Label(line, lead);
  Label(line, CountText(count).View());
  Label(line, msg::HistoryMeanTail);
  Label(line, RealText(static_cast<double>(sum) / count).View());
  Label(line, msg::Points);
}

// The recent mean less the earlier, with its sign and direction.
void MeanChange(const HistorySummary& s, ChartLine& line) {
  Label(line, msg::HistoryChange);
  // Each sum is multiplied by the other's count, so the means are compared exactly, in integers.
  // Sums of 805 over 10 and 310 over 4 become 3220 and 3100; the difference of 120 over 40 pairs
  // is 3 points up. Both counts must be above 0.
  const auto recent = std::int64_t{s.recentScoreSum} * s.earlierCount;
  const auto earlier = std::int64_t{s.earlierScoreSum} * s.recentCount;
  if (recent == earlier) {
    Label(line, CountText(0).View());
    Label(line, msg::Points);
    return;
  }
  // The sign is written separately, so only the size of the difference is formatted.
  const std::int64_t difference =
      recent > earlier ? recent - earlier : earlier - recent;
  Label(line, recent > earlier ? "+" : "-");
  const int pairs = s.earlierCount * s.recentCount;
  Label(line, RealText(static_cast<double>(difference) / pairs).View());
  Label(line, msg::Points);
  Label(line, recent > earlier ? msg::HistoryUp : msg::HistoryDown);
}

void SummaryLine(const HistoryChart& chart, ChartLineKind kind,
                 ChartLine& line) {
  const HistorySummary& s = chart.summary;
  switch (kind) {
  case ChartLineKind::Practices:
    Label(line, msg::HistoryPractices);
    Label(line, CountText(s.practices).View());
    Label(line, msg::HistoryTimes);
    break;
  case ChartLineKind::Dates:
    Label(line, msg::HistoryDates);
    Date(line, s.firstMinute);
    Label(line, " - ");
    Date(line, s.lastMinute);
    break;
  case ChartLineKind::BestSpeed:
    Label(line, msg::HistoryBestSpeed);
    Label(line, FixedText(s.bestSpeed).View());
    Label(line, msg::SpeedUnit);
    DateOfBest(line, s.bestSpeedMinute);
    break;
  case ChartLineKind::BestScore:
    Label(line, msg::HistoryBestScore);
    Label(line, CountText(s.bestScore).View());
    Label(line, msg::Points);
    DateOfBest(line, s.bestScoreMinute);
    break;
  case ChartLineKind::RecentMean:
    Mean(line, msg::HistoryRecentLead, s.recentCount, s.recentScoreSum);
    break;
  case ChartLineKind::EarlierMean:
    Mean(line, msg::HistoryEarlierLead, s.earlierCount, s.earlierScoreSum);
    break;
  case ChartLineKind::MeanChange: MeanChange(s, line); break;
  case ChartLineKind::LastWeek:
    static_assert(DaysPerWeek == 7, "the text names the days");
    Label(line, msg::HistoryLastWeek);
    Label(line, RealText(static_cast<double>(s.lastWeekPractices) / DaysPerWeek)
                    .View());
    Label(line, msg::HistoryTimes);
    break;
  case ChartLineKind::Skipped:
    Label(line, msg::HistorySkipped);
    Label(line, CountText(chart.skippedLines).View());
    break;
  case ChartLineKind::DataTest:
    Label(line, msg::HistoryDataTest);
    Label(line, CountText(chart.dataTestLines).View());
    break;
  case ChartLineKind::Dropped:
    Label(line, msg::HistoryDropped);
    Label(line, CountText(chart.droppedPractices).View());
    Label(line, msg::HistoryTimes);
    break;
  // The kinds of the chart itself are drawn by RenderChartLine and never get here from it; a new
  // summary kind without a case would give an empty line.
  default: break;
  }
}

void Plan(HistoryChart& chart, ChartLineKind kind, std::uint8_t row = 0) {
  // lines has a fixed size, so another planned line or more rows may need it enlarged. row has a
  // meaning only for SpeedRow and MissRateRow.
  assert(chart.lineCount < chart.lines.size());
  chart.lines[chart.lineCount++] = {kind, row};
}

// The order of the calls is the order on screen, since RenderChartLine takes an index into this
// plan. The summary and the counts of the log must be filled in before.
void PlanLines(HistoryChart& chart) {
  chart.lineCount = 0;
  const HistorySummary& s = chart.summary;
  if (s.practices > 0) {
    Plan(chart, ChartLineKind::SpeedTitle);
    for (std::uint8_t r = 0; r < SpeedRows; ++r) {
      Plan(chart, ChartLineKind::SpeedRow, r);
    }
    Plan(chart, ChartLineKind::SpeedAxis);
    Plan(chart, ChartLineKind::SpeedKey);
    Plan(chart, ChartLineKind::MissRateTitle);
    for (std::uint8_t r = 0; r < MissRateRows; ++r) {
      Plan(chart, ChartLineKind::MissRateRow, r);
    }
    Plan(chart, ChartLineKind::MissRateAxis);
    Plan(chart, ChartLineKind::ColumnRuns);
    Plan(chart, ChartLineKind::Blank);
  }
  // This line, Skipped and DataTest are planned even for a log without practices, so the chart is
  // never without lines.
  Plan(chart, ChartLineKind::Practices);
  if (s.practices > 0) {
    Plan(chart, ChartLineKind::Dates);
    Plan(chart, ChartLineKind::BestSpeed);
    Plan(chart, ChartLineKind::BestScore);
    Plan(chart, ChartLineKind::RecentMean);
    if (s.earlierCount > 0) {
      Plan(chart, ChartLineKind::EarlierMean);
      Plan(chart, ChartLineKind::MeanChange);
    }
    Plan(chart, ChartLineKind::LastWeek);
  }
  if (chart.droppedPractices > 0) Plan(chart, ChartLineKind::Dropped);
  Plan(chart, ChartLineKind::Skipped);
  Plan(chart, ChartLineKind::DataTest);
}

// The columns' means: practice runs as even as they can be, in order.
void FillColumns(const std::deque<PracticeRecord>& practices,
                 std::size_t plotColumns, HistoryChart& chart) {
  const std::size_t n = practices.size();
  // With no more columns than practices, each run holds at least one record and the divisions by
  // run below never meet 0.
  const std::size_t columns = std::min(n, plotColumns);
  chart.columns = static_cast<std::uint16_t>(columns);
  chart.shortestRun = columns == 0 ? 0 : n / columns;
  chart.longestRun = chart.shortestRun + (columns != 0 && n % columns != 0);
  auto record = practices.begin();
  for (std::size_t c = 0; c < columns; ++c) {
    // Run c ends at (c + 1) * n / columns, rounded down. For 10 practices in 4 columns the ends
    // are 2, 5, 7 and 10, so the runs are 2, 3, 2 and 3. They add up to n, and the iterator stops
    // exactly at the end.
    const std::size_t run = (c + 1) * n / columns - c * n / columns;
    std::uint64_t speed = 0;
    std::uint64_t score = 0;
    std::uint64_t missRate = 0;
    for (std::size_t i = 0; i < run; ++i, ++record) {
      speed += record->speed;
      score += record->score;
      missRate += record->missRate;
    }
    chart.speed[c] = speed / run;
    // Scores are whole points, so they are scaled to the unit of the speeds, which lets both share
    // one axis. Scaling before dividing keeps the fraction: 80 and 81 give 805,000, or 80.5.
    chart.score[c] = score * RealUnit / run;
    chart.missRate[c] = missRate / run;
  }
}

}  // namespace

void PrepareChart(const LogReader& reader, std::uint16_t width, GlyphSet glyphs,
                  HistoryChart& chart) {
  // The width is limited before anything is sized by it: the plot's columns, and so the fill of
  // the chart's arrays, follow from it.
  chart.width = std::clamp(width, MinChartWidth, MaxChartWidth);
  chart.glyphs = glyphs;
  chart.summary = Summarise(reader.practices);
  chart.skippedLines = reader.skippedLines;
  chart.dataTestLines = reader.dataTestLines;
  chart.droppedPractices = reader.droppedPractices;
  // The scales come from the tallest column, the columns from the room the
  // scales' labels leave.  The labels are widened until they fit their
  // room; they never need more than the longest label there is.
  const std::deque<PracticeRecord>& practices = reader.practices;
  std::uint16_t labelWidth = 1;
  for (;;) {
    // Wider labels leave fewer columns, which changes the means and so perhaps the scales;
    // everything is therefore worked out again on each pass. The 2 is the blank after the label
    // and the axis itself.
    FillColumns(practices, chart.width - labelWidth - 2u, chart);
    std::uint64_t tallestSpeed = 0;
    std::uint64_t tallestMissRate = 0;
    for (std::size_t c = 0; c < chart.columns; ++c) {
      // Speed and score are drawn in the same rows, so one scale must reach the taller of them.
      tallestSpeed = std::max({tallestSpeed, chart.speed[c], chart.score[c]});
      tallestMissRate = std::max(tallestMissRate, chart.missRate[c]);
    }
    chart.speedStep =
        StepFor(tallestSpeed, SpeedRows / RowsPerLabel, MinSpeedStep);
    chart.missRateStep =
        StepFor(tallestMissRate, MissRateRows / RowsPerLabel, MinMissRateStep);
    const std::uint16_t needed = std::max(
        LabelWidthFor(chart.speedStep, SpeedRows / RowsPerLabel),
        LabelWidthFor(chart.missRateStep, MissRateRows / RowsPerLabel));
    // A narrower need is accepted too, leaving a spare blank. Shrinking the labels again could
    // swing between two widths for ever, whereas a width that only grows must settle.
    if (needed <= labelWidth) break;
    labelWidth = needed;
  }
  chart.labelWidth = labelWidth;
  PlanLines(chart);
}

void RenderChartLine(const HistoryChart& chart, std::uint16_t index,
                     ChartLine& line) {
  // The line is emptied first, so a caller can reuse one ChartLine, and an index past the plan
  // yields an empty line.
  line.byteCount = 0;
  line.segmentCount = 0;
  if (index >= chart.lineCount) return;
  const ChartLinePlan plan = chart.lines[index];
  switch (plan.kind) {
  case ChartLineKind::Blank: break;
  case ChartLineKind::SpeedTitle: Label(line, msg::HistorySpeedTitle); break;
  case ChartLineKind::SpeedRow:
    // The score is the solid series and the speed the light one behind it.
    ChartRow(chart, SpeedRows, plan.row, chart.speedStep, chart.score.data(),
             chart.speed.data(), line);
    break;
  case ChartLineKind::SpeedAxis:
  case ChartLineKind::MissRateAxis: Axis(chart, line); break;
  case ChartLineKind::SpeedKey: SpeedKey(chart, line); break;
  case ChartLineKind::MissRateTitle:
    Label(line, msg::HistoryMissRateTitle);
    break;
  case ChartLineKind::MissRateRow:
    // Without a light series, ChartRow draws the miss rate in solid cells alone.
    ChartRow(chart, MissRateRows, plan.row, chart.missRateStep,
             chart.missRate.data(), nullptr, line);
    break;
  case ChartLineKind::ColumnRuns: ColumnRuns(chart, line); break;
  default: SummaryLine(chart, plan.kind, line); break;
  }
}

std::string_view SegmentBytes(const ChartLine& line, const Segment& segment) {
  // The view points into line, so it holds only until that line is rendered anew or goes away.
  return {line.bytes.data() + segment.offset, segment.length};
}

}  // namespace practice
