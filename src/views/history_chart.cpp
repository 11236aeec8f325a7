// views/history_chart.cpp: the result log's history as a chart.
#include "views/history_chart.hpp"

#include <algorithm>
#include <cassert>

#include "console/messages.hpp"
#include "console/time_units.hpp"
#include "console/translations.hpp"
#include "views/view_numbers.hpp"

namespace views {

namespace {

namespace msg = console::msg;

// Each cell is eighths high; a light cell needs at least half of it.
constexpr std::uint64_t Eighths = 8;
constexpr std::uint64_t HalfCell = Eighths / 2;
// Every second row carries its value, so a chart's top is this many steps.
constexpr std::uint16_t RowsPerLabel = 2;
static_assert(SpeedRows % RowsPerLabel == 0 &&
              MissRateRows % RowsPerLabel == 0);

// Steps between labels are these, times a power of ten (in ten-thousandths),
// so that the labels are round and the top is at most half again the tallest
// column.
constexpr std::array<std::uint64_t, 9> StepMantissas = {10, 15, 20, 25, 30,
                                                        40, 50, 60, 80};
// The smallest steps: 1 character per minute, and half a percent (the miss
// rate chart then reaches at least 2 %).
constexpr std::uint64_t MinSpeedStep = records::RealUnit;
constexpr std::uint64_t MinMissRateStep = records::RealUnit / 2;

// The scores the comments name as the next goals ("めざせ 300 点", "400 点を
// めざせ"), in ascending order.  They are drawn only where the speed chart's
// rows are at most MarkRowSpan apart, so that each stands on a row of its
// own.
constexpr std::array<std::uint64_t, 2> ScoreMarks = {300 * records::RealUnit,
                                                     400 * records::RealUnit};
constexpr std::uint64_t MarkRowSpan = 100 * records::RealUnit;
static_assert(ScoreMarks[1] - ScoreMarks[0] >= MarkRowSpan);

// A date under an axis, as IsoDate writes it without the time, and the
// blanks at least between two.  Columns at least DatedPitch apart each get
// their date; closer ones, the first, the last and those of columns at
// least MinDateSpacing apart.
constexpr std::uint16_t DateWidth = 10;
constexpr std::uint16_t DateGap = 1;
constexpr std::uint16_t DatedPitch = DateWidth + DateGap;
static_assert(DatedPitch == DateCells);
constexpr std::uint16_t MinDateSpacing = 2 * DateWidth;
// Columns with room to spare stand apart up to the width of a date each:
// a bar of at most MaxBarWidth, then a gap.
constexpr std::uint16_t MaxPitch = DatedPitch;
static_assert(MaxPitch > MaxBarWidth);

struct Glyphs {
  std::array<std::string_view, Eighths + 1> solid;  // by eighths filled
  std::string_view light;
  std::string_view mark;  // a score mark, where no bar stands
  std::string_view axis;
  std::string_view corner;
  std::string_view rule;
  std::string_view tick;  // in the rule, over a date
};
constexpr Glyphs AsciiGlyphs = {
    .solid = {" ", " ", " ", " ", "#", "#", "#", "#", "#"},
    .light = ":",
    .mark = ".",
    .axis = "|",
    .corner = "+",
    .rule = "-",
    .tick = "+"};
constexpr Glyphs BlockGlyphs = {
    .solid = {" ", "\u2581", "\u2582", "\u2583", "\u2584", "\u2585", "\u2586",
              "\u2587", "\u2588"},
    .light = "\u2591",
    .mark = "\u2508",
    .axis = "\u2502",
    .corner = "\u2514",
    .rule = "\u2500",
    .tick = "\u252C"};

const Glyphs& GlyphsOf(GlyphSet set) {
  return set == GlyphSet::Blocks ? BlockGlyphs : AsciiGlyphs;
}

// The least step from StepMantissas, at least minStep, whose steps reach
// tallest (below 10^10, as every mean of the records is).
std::uint64_t StepFor(std::uint64_t tallest, std::uint64_t steps,
                      std::uint64_t minStep) {
  for (std::uint64_t power = 1;; power *= 10) {
    for (const std::uint64_t mantissa : StepMantissas) {
      const std::uint64_t step = mantissa * power;
      if (step >= minStep && step * steps >= tallest) return step;
    }
  }
}

// A text of the dialogue, in the chart's language.
void Label(const HistoryChart& chart, ChartLine& line,
           console::DialogueText text) {
  Label(line, console::Translate(chart.language, text.source));
}

// A real of the records, in ten-thousandths, as its text.
NumberText FixedText(std::uint64_t tenThousandths) {
  return RealText(records::RealOf(tenThousandths));
}

// ", " and the date: a best and when it came.
void DateOfBest(ChartLine& line, std::uint32_t minute) {
  Label(line, ", ");
  LabelDate(line, minute);
}

// The longest text of the labels of a scale.
std::uint16_t LabelWidthFor(std::uint64_t step, std::uint64_t steps) {
  std::size_t width = 1;  // the "0" of the axis
  for (std::uint64_t k = 1; k <= steps; ++k) {
    width = std::max(width, FixedText(step * k).length);
  }
  return static_cast<std::uint16_t>(width);
}

// A value of the axis, right-aligned, and the blank before the axis.
void AxisLabel(ChartLine& line, std::uint16_t labelWidth,
               const NumberText& value) {
  assert(value.length <= labelWidth);
  Blanks(line, labelWidth - value.length);
  Label(line, value.View());
  Label(line, " ");
}

// How high a value stands in a chart of rows with top, in eighths.
std::uint64_t EighthsOf(std::uint64_t value, std::uint64_t top,
                        std::uint16_t rows) {
  return (value * Eighths * rows + top / 2) / top;
}

// The cells right of the axis.
std::uint16_t PlotWidth(const HistoryChart& chart) {
  return static_cast<std::uint16_t>(chart.width - chart.labelWidth - 2u);
}

std::uint64_t SpeedTop(const HistoryChart& chart) {
  return chart.speedStep * (SpeedRows / RowsPerLabel);
}

// The shown score mark that lies in row of the speed chart (in the row whose
// values run from above its bottom up to its top), or 0.
std::uint64_t MarkOfRow(const HistoryChart& chart, std::uint8_t row) {
  const std::uint64_t top = SpeedTop(chart);
  for (std::size_t k = 0; k < chart.marksShown; ++k) {
    const std::uint64_t rowsUp = (ScoreMarks[k] * SpeedRows + top - 1) / top;
    if (row == SpeedRows - rowsUp) return ScoreMarks[k];
  }
  return 0;
}

// One row of a chart: solid bars of solid, and light ones up to light where
// light is given.  A row with a mark (not 0) has the mark wherever no bar
// stands, and the mark's value for its label.
void ChartRow(const HistoryChart& chart, std::uint16_t rows, std::uint8_t row,
              std::uint64_t step, const std::uint64_t* solid,
              const std::uint64_t* light, std::uint64_t mark, ChartLine& line) {
  const Glyphs& g = GlyphsOf(chart.glyphs);
  const std::uint64_t top = step * (rows / RowsPerLabel);
  const bool marked = mark != 0;
  if (marked) {
    AxisLabel(line, chart.labelWidth, FixedText(mark));
  } else if (row % RowsPerLabel == 0) {
    AxisLabel(line, chart.labelWidth,
              FixedText(step * static_cast<std::uint64_t>((rows - row) /
                                                          RowsPerLabel)));
  } else {
    Blanks(line, chart.labelWidth + 1u);
  }
  Append(line, SegmentKind::Glyphs, g.axis);
  const std::uint64_t base = Eighths * (rows - 1u - row);
  std::array<std::string_view, MaxColumns> cells{};
  std::size_t usedColumns = 0;
  for (std::size_t c = 0; c < chart.columns; ++c) {
    const std::uint64_t filled = EighthsOf(solid[c], top, rows);
    std::string_view cell =
        g.solid[std::min(filled - std::min(filled, base), Eighths)];
    if (cell == g.solid[0] && light != nullptr &&
        EighthsOf(light[c], top, rows) >= base + HalfCell) {
      cell = g.light;
    }
    cells[c] = cell;
    if (cell != g.solid[0]) usedColumns = c + 1;
  }
  const std::string_view none = marked ? g.mark : g.solid[0];
  const std::size_t used =
      marked             ? PlotWidth(chart)
      : usedColumns == 0 ? 0
                         : (usedColumns - 1) * chart.pitch + chart.barWidth;
  for (std::size_t x = 0; x < used; ++x) {
    const std::size_t c = x / chart.pitch;
    const bool inBar = c < chart.columns && x % chart.pitch < chart.barWidth;
    const std::string_view cell = inBar ? cells[c] : g.solid[0];
    Append(line, SegmentKind::Glyphs, cell == g.solid[0] ? none : cell);
  }
}

// The rule of an axis, with a tick over each date.
void Axis(const HistoryChart& chart, ChartLine& line) {
  const Glyphs& g = GlyphsOf(chart.glyphs);
  AxisLabel(line, chart.labelWidth, CountText(0));
  Append(line, SegmentKind::Glyphs, g.corner);
  std::size_t next = 0;
  for (std::size_t x = 0; x < PlotWidth(chart); ++x) {
    const bool tick = next < chart.dateCount &&
                      x == std::size_t{chart.dateColumn[next]} * chart.pitch;
    if (tick) ++next;
    Append(line, SegmentKind::Glyphs, tick ? g.tick : g.rule);
  }
}

void AxisDates(const HistoryChart& chart, ChartLine& line) {
  std::size_t at = 0;  // cells of the plot written
  Blanks(line, chart.labelWidth + 2u);
  for (std::size_t i = 0; i < chart.dateCount; ++i) {
    Blanks(line, chart.dateStart[i] - at);
    LabelDate(line, chart.dateMinute[chart.dateColumn[i]]);
    at = chart.dateStart[i] + std::size_t{DateWidth};
  }
}

void SpeedKey(const HistoryChart& chart, ChartLine& line) {
  const Glyphs& g = GlyphsOf(chart.glyphs);
  Blanks(line, chart.labelWidth + 2u);
  Append(line, SegmentKind::Glyphs, g.solid[Eighths]);
  Label(chart, line, msg::HistoryScoreKey);
  Append(line, SegmentKind::Glyphs, g.light);
  Label(chart, line, msg::HistorySpeedKey);
}

void ColumnRuns(const HistoryChart& chart, ChartLine& line) {
  Blanks(line, chart.labelWidth + 2u);
  Label(chart, line, msg::HistoryColumnLead);
  Label(line, CountText(chart.shortestRun).View());
  if (chart.longestRun != chart.shortestRun) {
    Label(line, "-");
    Label(line, CountText(chart.longestRun).View());
  }
  Label(chart, line, msg::HistoryTimes);
}

void Mean(const HistoryChart& chart, ChartLine& line,
          console::DialogueText lead, std::uint16_t count, std::uint32_t sum) {
  Label(chart, line, lead);
  Label(line, CountText(count).View());
  Label(chart, line, msg::HistoryMeanTail);
  Label(line, RealText(static_cast<double>(sum) / count).View());
  Label(chart, line, msg::Points);
}

// The recent mean less the earlier, with its sign and direction.
void MeanChange(const HistoryChart& chart, ChartLine& line) {
  const records::HistorySummary& s = chart.summary;
  Label(chart, line, msg::HistoryChange);
  const auto recent = std::int64_t{s.recentScoreSum} * s.earlierCount;
  const auto earlier = std::int64_t{s.earlierScoreSum} * s.recentCount;
  if (recent == earlier) {
    Label(line, CountText(0).View());
    Label(chart, line, msg::Points);
    return;
  }
  const std::int64_t difference =
      recent > earlier ? recent - earlier : earlier - recent;
  Label(line, recent > earlier ? "+" : "-");
  const int pairs = s.earlierCount * s.recentCount;
  Label(line, RealText(static_cast<double>(difference) / pairs).View());
  Label(chart, line, msg::Points);
  Label(chart, line, recent > earlier ? msg::HistoryUp : msg::HistoryDown);
}

void SummaryLine(const HistoryChart& chart, ChartLineKind kind,
                 ChartLine& line) {
  const records::HistorySummary& s = chart.summary;
  switch (kind) {
  case ChartLineKind::Practices:
    Label(chart, line, msg::HistoryPractices);
    Label(line, CountText(s.practices).View());
    Label(chart, line, msg::HistoryTimes);
    break;
  case ChartLineKind::Dates:
    Label(chart, line, msg::HistoryDates);
    LabelDate(line, s.firstMinute);
    Label(line, " - ");
    LabelDate(line, s.lastMinute);
    break;
  case ChartLineKind::BestSpeed:
    Label(chart, line, msg::HistoryBestSpeed);
    Label(line, FixedText(s.bestSpeed).View());
    Label(chart, line, msg::SpeedUnit);
    DateOfBest(line, s.bestSpeedMinute);
    break;
  case ChartLineKind::BestWpm:
    // Under the best speed's figure: a CP932 text is as wide as its bytes.
    Blanks(line,
           console::Translate(chart.language, msg::HistoryBestSpeed.source)
               .size());
    Label(line,
          TenthsText(records::RealOf(s.bestSpeed) / records::CharactersPerWord)
              .View());
    Label(chart, line, msg::WpmUnit);
    break;
  case ChartLineKind::BestScore:
    Label(chart, line, msg::HistoryBestScore);
    Label(line, CountText(s.bestScore).View());
    Label(chart, line, msg::Points);
    DateOfBest(line, s.bestScoreMinute);
    break;
  case ChartLineKind::RecentMean:
    Mean(chart, line, msg::HistoryRecentLead, s.recentCount, s.recentScoreSum);
    break;
  case ChartLineKind::EarlierMean:
    Mean(chart, line, msg::HistoryEarlierLead, s.earlierCount,
         s.earlierScoreSum);
    break;
  case ChartLineKind::MeanChange: MeanChange(chart, line); break;
  case ChartLineKind::LastWeek:
    static_assert(console::DaysPerWeek == 7, "the text names the days");
    Label(chart, line, msg::HistoryLastWeek);
    Label(line, TenthsText(static_cast<double>(s.lastWeekPractices) /
                           console::DaysPerWeek)
                    .View());
    Label(chart, line, msg::HistoryTimes);
    break;
  case ChartLineKind::LastWeekTime:
    Label(chart, line, msg::HistoryLastWeekLead);
    Label(chart, line, msg::HistoryADay);
    Label(line, TenthsText(static_cast<double>(*chart.lastWeekMs) /
                           console::MsPerMinute / console::DaysPerWeek)
                    .View());
    Label(chart, line, msg::MinutesUnit);
    break;
  case ChartLineKind::Skipped:
    Label(chart, line, msg::HistorySkipped);
    Label(line, CountText(chart.skippedLines).View());
    break;
  case ChartLineKind::DataTest:
    Label(chart, line, msg::HistoryDataTest);
    Label(line, CountText(chart.dataTestLines).View());
    break;
  case ChartLineKind::Dropped:
    Label(chart, line, msg::HistoryDropped);
    Label(line, CountText(chart.droppedPractices).View());
    Label(chart, line, msg::HistoryTimes);
    break;
  default: break;
  }
}

void Plan(HistoryChart& chart, ChartLineKind kind, std::uint8_t row = 0) {
  assert(chart.lineCount < chart.lines.size());
  chart.lines[chart.lineCount++] = {kind, row};
}

void PlanLines(HistoryChart& chart, bool roomForCharts) {
  chart.lineCount = 0;
  const records::HistorySummary& s = chart.summary;
  if (s.practices > 0 && !roomForCharts) {
    Plan(chart, ChartLineKind::NeedsWidth);
    Plan(chart, ChartLineKind::Blank);
  } else if (s.practices > 0) {
    Plan(chart, ChartLineKind::SpeedTitle);
    for (std::uint8_t r = 0; r < SpeedRows; ++r) {
      Plan(chart, ChartLineKind::SpeedRow, r);
    }
    Plan(chart, ChartLineKind::SpeedAxis);
    Plan(chart, ChartLineKind::AxisDates);
    Plan(chart, ChartLineKind::SpeedKey);
    Plan(chart, ChartLineKind::MissRateTitle);
    for (std::uint8_t r = 0; r < MissRateRows; ++r) {
      Plan(chart, ChartLineKind::MissRateRow, r);
    }
    Plan(chart, ChartLineKind::MissRateAxis);
    Plan(chart, ChartLineKind::AxisDates);
    Plan(chart, ChartLineKind::ColumnRuns);
    Plan(chart, ChartLineKind::Blank);
  }
  Plan(chart, ChartLineKind::Practices);
  if (s.practices > 0) {
    Plan(chart, ChartLineKind::Dates);
    Plan(chart, ChartLineKind::BestSpeed);
    Plan(chart, ChartLineKind::BestWpm);
    Plan(chart, ChartLineKind::BestScore);
    Plan(chart, ChartLineKind::RecentMean);
    if (s.earlierCount > 0) {
      Plan(chart, ChartLineKind::EarlierMean);
      Plan(chart, ChartLineKind::MeanChange);
    }
    Plan(chart, ChartLineKind::LastWeek);
    if (chart.lastWeekMs) Plan(chart, ChartLineKind::LastWeekTime);
  }
  if (chart.droppedPractices > 0) Plan(chart, ChartLineKind::Dropped);
  Plan(chart, ChartLineKind::Skipped);
  Plan(chart, ChartLineKind::DataTest);
}

// The cells from one column to the next for n practices in plot cells: as
// many as there is room for, up to MaxPitch.
std::size_t PitchFor(std::size_t n, std::size_t plot) {
  if (n == 0 || n > plot) return 1;
  return std::min<std::size_t>(plot / n, MaxPitch);
}

// The columns' means: practice runs as even as they can be, in order.
void FillColumns(const records::PracticeRecords& practices,
                 std::size_t plotColumns, HistoryChart& chart) {
  const std::size_t n = practices.count;
  const std::size_t columns = std::min(n, plotColumns);
  chart.columns = static_cast<std::uint16_t>(columns);
  chart.pitch = static_cast<std::uint16_t>(PitchFor(n, plotColumns));
  chart.barWidth = static_cast<std::uint16_t>(
      std::clamp(chart.pitch - 1, 1, int{MaxBarWidth}));
  chart.shortestRun = columns == 0 ? 0 : n / columns;
  chart.longestRun = chart.shortestRun + (columns != 0 && n % columns != 0);
  std::size_t next = 0;  // the record that begins the column
  for (std::size_t c = 0; c < columns; ++c) {
    const std::size_t run = (c + 1) * n / columns - c * n / columns;
    std::uint64_t speed = 0;
    std::uint64_t score = 0;
    std::uint64_t missRate = 0;
    chart.dateMinute[c] = records::PracticeAt(practices, next).minute;
    for (std::size_t i = 0; i < run; ++i, ++next) {
      const records::PracticeRecord& record =
          records::PracticeAt(practices, next);
      speed += record.speed;
      score += record.score;
      missRate += record.missRate;
    }
    chart.speed[c] = speed / run;
    chart.score[c] = score * records::RealUnit / run;
    chart.missRate[c] = missRate / run;
  }
  if (columns > 0) {
    chart.dateMinute[columns - 1] =
        records::PracticeAt(practices, n - 1).minute;
  }
}

void AddDate(HistoryChart& chart, std::size_t column, std::size_t start) {
  assert(chart.dateCount < chart.dateColumn.size());
  chart.dateColumn[chart.dateCount] = static_cast<std::uint16_t>(column);
  chart.dateStart[chart.dateCount] = static_cast<std::uint16_t>(start);
  ++chart.dateCount;
}

// The dates under the axes: the first column's at its first cell, the last
// column's there too or ending at the plot's right end, and between them
// those of the columns nearest to even spaces (of at least MinDateSpacing,
// or of one column where columns are DatedPitch apart), each at its
// column's first cell, where it leaves a gap on either side.  A date is
// shown once: one of the day shown before it, or for one between of the
// last column's day, is left out.
void PlaceDates(HistoryChart& chart) {
  chart.dateCount = 0;
  if (chart.columns == 0) return;
  const auto dayOf = [&chart](std::size_t column) {
    return chart.dateMinute[column] / console::MinutesPerDay;
  };
  const auto shownBefore = [&chart, &dayOf](std::size_t column) {
    return dayOf(column) == dayOf(chart.dateColumn[chart.dateCount - 1u]);
  };
  const std::size_t plot = PlotWidth(chart);
  AddDate(chart, 0, 0);
  if (chart.columns == 1) return;
  const std::size_t last = chart.columns - 1u;
  const std::size_t lastStart = std::min(last * chart.pitch, plot - DateWidth);
  const std::size_t spacing =
      chart.pitch >= DatedPitch ? chart.pitch : MinDateSpacing;
  const std::size_t intervals = lastStart / spacing;
  std::size_t end = DateWidth;  // of the dates placed so far
  for (std::size_t i = 1; i < intervals; ++i) {
    const std::size_t at = i * lastStart / intervals;
    const std::size_t column = (at + chart.pitch / 2u) / chart.pitch;
    const std::size_t start = column * chart.pitch;
    if (start >= end + DateGap && start + DateWidth + DateGap <= lastStart &&
        !shownBefore(column) && dayOf(column) != dayOf(last)) {
      AddDate(chart, column, start);
      end = start + DateWidth;
    }
  }
  // Even two practices stand a date apart, and more in a plot of at least
  // MinChartWidth less the widest labels stand further.
  assert(lastStart >= end + DateGap);
  if (!shownBefore(last)) AddDate(chart, last, lastStart);
}

// The score marks that the speed chart's scale reaches, where its rows are
// close enough.
std::uint8_t MarksShown(const HistoryChart& chart) {
  const std::uint64_t top = SpeedTop(chart);
  if (top > MarkRowSpan * SpeedRows) return 0;
  return static_cast<std::uint8_t>(
      std::count_if(ScoreMarks.begin(), ScoreMarks.end(),
                    [top](std::uint64_t mark) { return mark <= top; }));
}

}  // namespace

void PrepareChart(const records::LogReader& reader, std::uint16_t width,
                  GlyphSet glyphs, console::Language language,
                  HistoryChart& chart,
                  std::optional<std::uint64_t> lastWeekMs) {
  chart.width = std::clamp(width, MinChartWidth, MaxChartWidth);
  chart.glyphs = glyphs;
  chart.language = language;
  chart.summary = records::Summarise(reader.practices);
  // No day has more minutes than a day: a damaged key file's time is held
  // to the week's.
  constexpr std::uint64_t WeekMs = std::uint64_t{console::DaysPerWeek} *
                                   console::MinutesPerDay *
                                   console::MsPerMinute;
  chart.lastWeekMs =
      lastWeekMs ? std::optional(std::min(*lastWeekMs, WeekMs)) : std::nullopt;
  chart.skippedLines = reader.skippedLines;
  chart.dataTestLines = reader.dataTestLines;
  chart.droppedPractices = reader.droppedPractices;
  // The scales come from the tallest column, the columns from the room the
  // scales' labels leave.  The labels are widened until they fit their
  // room; they never need more than the longest label there is.
  const records::PracticeRecords& practices = reader.practices;
  std::uint16_t labelWidth = 1;
  for (;;) {
    FillColumns(practices, chart.width - labelWidth - 2u, chart);
    std::uint64_t tallestSpeed = 0;
    std::uint64_t tallestMissRate = 0;
    for (std::size_t c = 0; c < chart.columns; ++c) {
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
    if (needed <= labelWidth) break;
    labelWidth = needed;
  }
  chart.labelWidth = labelWidth;
  PlaceDates(chart);
  chart.marksShown = MarksShown(chart);
  PlanLines(chart, width >= MinChartWidth);
}

void RenderChartLine(const HistoryChart& chart, std::uint16_t index,
                     ChartLine& line) {
  ClearLine(line);
  if (index >= chart.lineCount) return;
  const ChartLinePlan plan = chart.lines[index];
  switch (plan.kind) {
  case ChartLineKind::Blank: break;
  case ChartLineKind::NeedsWidth:
    static_assert(MinChartWidth == 40, "the text names the width");
    Label(chart, line, msg::HistoryNeedsWidth);
    break;
  case ChartLineKind::SpeedTitle:
    Label(chart, line, msg::HistorySpeedTitle);
    break;
  case ChartLineKind::SpeedRow:
    ChartRow(chart, SpeedRows, plan.row, chart.speedStep, chart.score.data(),
             chart.speed.data(), MarkOfRow(chart, plan.row), line);
    break;
  case ChartLineKind::SpeedAxis:
  case ChartLineKind::MissRateAxis: Axis(chart, line); break;
  case ChartLineKind::SpeedKey: SpeedKey(chart, line); break;
  case ChartLineKind::MissRateTitle:
    Label(chart, line, msg::HistoryMissRateTitle);
    break;
  case ChartLineKind::MissRateRow:
    ChartRow(chart, MissRateRows, plan.row, chart.missRateStep,
             chart.missRate.data(), nullptr, 0, line);
    break;
  case ChartLineKind::AxisDates: AxisDates(chart, line); break;
  case ChartLineKind::ColumnRuns: ColumnRuns(chart, line); break;
  default: SummaryLine(chart, plan.kind, line); break;
  }
  EndLine(line);
}

}  // namespace views
