// views/key_chart.cpp: the key file's counts as a view, and as CSV.
#include "views/key_chart.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "console/formatting.hpp"
#include "console/messages.hpp"
#include "console/time_units.hpp"
#include "console/translations.hpp"
#include "records/log_reader.hpp"
#include "views/view_numbers.hpp"

namespace views {

namespace {

namespace msg = console::msg;

static_assert(practice::MinHitsToJudge == 20, "the legend names the hits");
static_assert(records::RecentPractices == 10, "the title names the practices");
static_assert(MinKeyChartWidth == 40, "the text names the width");

constexpr std::size_t ByteValues = 256;  // a wrong key's row: every byte
constexpr std::uint64_t PerMille = 1000;
constexpr double Hundredths = 100.0;

// What the chart's keyboard draws.
KeyBoard BoardOf(const KeyChart& chart) {
  return {.chars = chart.chars,
          .medianMs = chart.medianMs,
          .layout = chart.layout,
          .pitch = chart.pitch,
          .glyphs = chart.glyphs,
          .colour = chart.colour,
          .language = chart.language};
}

// A text of the dialogue, in the chart's language.
std::string_view Text(const KeyChart& chart, console::DialogueText text) {
  return console::Translate(chart.language, text.source);
}

// n rounded to the nearest of d, halves up.
std::uint64_t Rounded(std::uint64_t n, std::uint64_t d) {
  return (2 * n + d) / (2 * d);
}

std::optional<std::uint64_t> RoundedMeanMs(const practice::KeyTotals& t) {
  const std::optional<double> mean = practice::MeanMs(t);
  if (!mean) return std::nullopt;
  return console::RoundedWhole(*mean);
}

// The texts of an entry's values: hits, miss rate, mean time, cost.
struct Values {
  std::array<NumberText, TableValues> text;
  std::array<std::string_view, TableValues> unit;
};
Values ValuesOf(const KeyChart& chart, const ShownEntry& e) {
  Values v;
  v.text[0] = CountText(e.counts.hits);
  v.text[1] = PointText(Rounded(e.counts.misses * PerMille, e.counts.hits), 1);
  v.unit[1] = Text(chart, msg::Percent);
  v.text[2] = CountText(RoundedMeanMs(e.counts).value_or(0));
  v.unit[2] = " ms";
  v.text[3] = PointText(console::RoundedWhole(e.weakness * Hundredths), 2);
  return v;
}

std::uint16_t ValueWidth(const Values& v, std::size_t c) {
  return static_cast<std::uint16_t>(v.text[c].length + v.unit[c].size());
}

// A row's name: a key's, or a pair's.
struct PairName {
  std::array<char, practice::PairNameSize> bytes{};
  std::size_t length = 0;
  [[nodiscard]] std::string_view View() const { return {bytes.data(), length}; }
};
PairName PairNameOf(std::uint16_t index) {
  PairName n;
  n.length =
      practice::PairName(
          static_cast<practice::KeyIndex>(index / practice::KeyCount),
          static_cast<practice::KeyIndex>(index % practice::KeyCount), n.bytes)
          .size();
  return n;
}

// The name of a row of a table: a character's, or a pair's.
PairName EntryName(std::uint8_t table, std::uint16_t index) {
  if (table == 1) return PairNameOf(index);
  PairName n;
  const std::string_view name =
      practice::KeyName(static_cast<practice::KeyIndex>(index));
  std::copy(name.begin(), name.end(), n.bytes.begin());
  n.length = name.size();
  return n;
}

constexpr std::uint16_t Indent = 2;
constexpr std::uint16_t ColumnGap = 2;

std::span<const ShownEntry> TableEntries(const KeyChart& chart,
                                         std::uint8_t table) {
  return table == 0 ? std::span(chart.weakChars).first(chart.weakCharCount)
                    : std::span(chart.weakPairs).first(chart.weakPairCount);
}

// The widths of a table's columns, and how many of its values fit width.
TableColumns ColumnsOf(const KeyChart& chart, std::uint8_t table,
                       std::uint16_t width) {
  constexpr std::array<console::DialogueText, TableValues> Heads = {
      msg::KeysHeadHits, msg::KeysHeadMissRate, msg::KeysHeadMean,
      msg::KeysHeadCost};
  TableColumns c;
  c.name = static_cast<std::uint16_t>(Text(chart, msg::KeysHeadKey).size());
  for (std::size_t v = 0; v < TableValues; ++v) {
    c.values[v] = static_cast<std::uint16_t>(Text(chart, Heads[v]).size());
  }
  for (const ShownEntry& e : TableEntries(chart, table)) {
    c.name = std::max(
        c.name, static_cast<std::uint16_t>(EntryName(table, e.index).length));
    const Values v = ValuesOf(chart, e);
    for (std::size_t k = 0; k < TableValues; ++k) {
      c.values[k] = std::max(c.values[k], ValueWidth(v, k));
    }
  }
  std::size_t used = Indent + c.name;
  while (c.valuesShown < TableValues &&
         used + ColumnGap + c.values[c.valuesShown] <= width) {
    used += std::size_t{ColumnGap} + c.values[c.valuesShown];
    ++c.valuesShown;
  }
  return c;
}

// text right-aligned in width columns (CP932: a byte a column).
void RightAligned(ChartLine& line, std::uint16_t width, std::string_view text,
                  std::string_view unit = {}) {
  Blanks(line, width - std::min<std::size_t>(width, text.size() + unit.size()));
  Label(line, text);
  Label(line, unit);
}

void TableHead(const KeyChart& chart, std::uint8_t table, ChartLine& line) {
  constexpr std::array<console::DialogueText, TableValues> Heads = {
      msg::KeysHeadHits, msg::KeysHeadMissRate, msg::KeysHeadMean,
      msg::KeysHeadCost};
  const TableColumns& c = chart.tables[table];
  Blanks(line, Indent);
  Label(line, Text(chart, msg::KeysHeadKey));
  Blanks(line, c.name - Text(chart, msg::KeysHeadKey).size());
  for (std::size_t v = 0; v < c.valuesShown; ++v) {
    Blanks(line, ColumnGap);
    RightAligned(line, c.values[v], Text(chart, Heads[v]));
  }
}

void TableRow(const KeyChart& chart, std::uint8_t table, std::uint8_t row,
              ChartLine& line) {
  const TableColumns& c = chart.tables[table];
  const ShownEntry& e = TableEntries(chart, table)[row];
  const PairName name = EntryName(table, e.index);
  Blanks(line, Indent);
  Label(line, name.View());
  Blanks(line, c.name - name.length);
  const Values v = ValuesOf(chart, e);
  for (std::size_t k = 0; k < c.valuesShown; ++k) {
    Blanks(line, ColumnGap);
    RightAligned(line, c.values[k], v.text[k].View(), v.unit[k]);
  }
}

// A mean time, or "-" for none.
void MeanOrNone(ChartLine& line, const practice::KeyTotals& t) {
  const std::optional<std::uint64_t> mean = RoundedMeanMs(t);
  if (!mean) {
    Label(line, "-");
    return;
  }
  Label(line, CountText(*mean).View());
  Label(line, " ms");
}

void RecentRow(const KeyChart& chart, std::uint8_t row, ChartLine& line) {
  const ShownEntry& e = chart.weakChars[row];
  const std::string_view name =
      practice::KeyName(static_cast<practice::KeyIndex>(e.index));
  Blanks(line, Indent);
  Label(line, name);
  Blanks(line, chart.tables[0].name - name.size() + ColumnGap);
  MeanOrNone(line, chart.earlier[row]);
  Label(line, Text(chart, msg::KeysArrow));
  MeanOrNone(line, chart.recent[row]);
}

// A focus character's mean time and miss rate in one practice, as
// "330 ms 10.0 %", "-" for either it has none of.
struct FocusFigure {
  std::optional<std::uint64_t> meanMs;
  std::optional<NumberText> missRate;  // in tenths of a percent
};
FocusFigure FigureOf(const practice::KeyTotals& t) {
  FocusFigure f{.meanMs = RoundedMeanMs(t), .missRate = std::nullopt};
  if (t.hits > 0)
    f.missRate = PointText(Rounded(t.misses * PerMille, t.hits), 1);
  return f;
}

constexpr std::string_view NoFigure = "-";
constexpr std::string_view MsUnit = " ms";

// The figure's columns, with its miss rate when missRate is set.
std::size_t FigureWidth(const KeyChart& chart, const FocusFigure& f,
                        bool missRate) {
  std::size_t width =
      f.meanMs ? CountText(*f.meanMs).length + MsUnit.size() : NoFigure.size();
  if (!missRate) return width;
  return width + 1 +
         (f.missRate ? f.missRate->length + Text(chart, msg::Percent).size()
                     : NoFigure.size());
}

void PutFigure(const KeyChart& chart, const FocusFigure& f, bool missRate,
               ChartLine& line) {
  if (f.meanMs) {
    Label(line, CountText(*f.meanMs).View());
    Label(line, MsUnit);
  } else {
    Label(line, NoFigure);
  }
  if (!missRate) return;
  Blanks(line, 1);
  if (f.missRate) {
    Label(line, f.missRate->View());
    Label(line, Text(chart, msg::Percent));
  } else {
    Label(line, NoFigure);
  }
}

// A focus character's figures, first -> latest; without the miss rates
// when they would not fit the width.
void FocusRow(const KeyChart& chart, std::uint8_t row, ChartLine& line) {
  const FocusedKey& k = chart.focused[row];
  const std::string_view name = practice::KeyName(k.key);
  const FocusFigure first = FigureOf(k.first);
  const FocusFigure latest = FigureOf(k.latest);
  const std::size_t lead = Indent + chart.focusedName + ColumnGap;
  const bool missRate = lead + FigureWidth(chart, first, true) +
                            Text(chart, msg::KeysArrow).size() +
                            FigureWidth(chart, latest, true) <=
                        chart.width;
  Blanks(line, Indent);
  Label(line, name);
  Blanks(line, chart.focusedName - name.size() + ColumnGap);
  PutFigure(chart, first, missRate, line);
  Label(line, Text(chart, msg::KeysArrow));
  PutFigure(chart, latest, missRate, line);
}

void WrongRow(const KeyChart& chart, std::uint8_t row, ChartLine& line) {
  const ShownEntry& e = chart.wrong[row];
  std::array<char, practice::TypedNameSize> room{};
  Blanks(line, Indent);
  Label(line, practice::KeyName(
                  static_cast<practice::KeyIndex>(e.index / ByteValues)));
  Label(line, Text(chart, msg::KeysArrow));
  Label(line, practice::TypedKeyName(
                  static_cast<std::uint8_t>(e.index % ByteValues), room));
  Label(line, ": ");
  Label(line, CountText(e.counts.hits).View());
  Label(line, Text(chart, msg::HistoryTimes));
}

void SummaryLine(const KeyChart& chart, KeyChartLineKind kind,
                 ChartLine& line) {
  switch (kind) {
  case KeyChartLineKind::Practices:
    Label(line, Text(chart, msg::HistoryPractices));
    Label(line, CountText(chart.practices).View());
    Label(line, Text(chart, msg::HistoryTimes));
    break;
  case KeyChartLineKind::Time:
    Label(line, Text(chart, msg::KeysTimeLead));
    Label(line,
          RealText(static_cast<double>(chart.practiceMs) / console::MsPerMinute)
              .View());
    Label(line, Text(chart, msg::MinutesUnit));
    break;
  case KeyChartLineKind::Dates:
    Label(line, Text(chart, msg::HistoryDates));
    LabelDate(line, chart.firstMinute);
    Label(line, " - ");
    LabelDate(line, chart.lastMinute);
    break;
  case KeyChartLineKind::Speed: {
    const double speed = static_cast<double>(chart.hits) *
                         console::MsPerMinute /
                         static_cast<double>(chart.practiceMs);
    Label(line, Text(chart, msg::SpeedLead));
    Label(line, RealText(speed).View());
    Label(line, Text(chart, msg::SpeedUnit));
    break;
  }
  case KeyChartLineKind::Wpm:
    Blanks(line, Text(chart, msg::SpeedLead).size());
    Label(line,
          RealText(static_cast<double>(chart.hits) * console::MsPerMinute /
                   static_cast<double>(chart.practiceMs) /
                   records::CharactersPerWord)
              .View());
    Label(line, Text(chart, msg::WpmUnit));
    break;
  case KeyChartLineKind::Skipped:
    Label(line, Text(chart, msg::HistorySkipped));
    Label(line, CountText(chart.skippedLines).View());
    break;
  default: break;
  }
}

// The lesson's letters and the next to come; or the day d and the letters
// that came on it.
void LessonSummaryLine(const KeyChart& chart, KeyChartLineKind kind,
                       std::size_t d, ChartLine& line) {
  const coach::Lesson& lesson = chart.lesson;
  if (kind == KeyChartLineKind::LessonTitle) {
    Label(line, Text(chart, msg::KeysLessonLead));
    Label(line, CountText(lesson.set.count).View());
    if (lesson.next == model::NoCode) {
      Label(line, Text(chart, msg::LessonAllIn));
      return;
    }
    Label(line, Text(chart, msg::LessonNextLead));
    const char next = model::CodeToChar(lesson.next);
    Label(line, std::string_view(&next, 1));
    return;
  }
  std::size_t first = 0;
  for (std::size_t e = 0; e < d; ++e) first += chart.lessonDayLetters[e];
  Blanks(line, Indent);
  LabelDate(line, chart.lessonDays[d] * console::MinutesPerDay);
  Blanks(line, Indent);
  std::array<char, text::LetterCount> letters{};
  const std::size_t count = chart.lessonDayLetters[d];
  for (std::size_t i = 0; i < count; ++i) {
    letters[i] = model::CodeToChar(lesson.set.letters[first + i]);
  }
  Label(line, std::string_view(letters.data(), count));
}

// The lesson of reader's practices with a set, as their lines tell it, and
// its letters by the day they came in.
void FindLesson(const records::KeyReader& reader, KeyChart& chart) {
  const records::LessonTrack& track = reader.lesson;
  chart.lessonPractices = track.practices;
  chart.lessonDayCount = 0;
  if (track.practices == 0) return;
  const records::TargetCpm target =
      track.latest.target != 0 ? track.latest.target : coach::DefaultTargetCpm;
  chart.lesson = coach::PlanLesson(track, coach::RecordedOrder(track), target);
  const records::LessonSet& set = chart.lesson.set;
  for (const model::CharCode c : std::span(set.letters).first(set.count)) {
    const std::uint32_t day =
        chart.lesson.cameAt[static_cast<std::size_t>(c - model::LetterACode)] /
        console::MinutesPerDay;
    if (chart.lessonDayCount == 0 ||
        chart.lessonDays[chart.lessonDayCount - 1] != day) {
      chart.lessonDays[chart.lessonDayCount] = day;
      chart.lessonDayLetters[chart.lessonDayCount] = 0;
      ++chart.lessonDayCount;
    }
    ++chart.lessonDayLetters[chart.lessonDayCount - 1];
  }
}

void Plan(KeyChart& chart, KeyChartLineKind kind, std::size_t row = 0) {
  assert(chart.lineCount < chart.lines.size());
  chart.lines[chart.lineCount++] = {kind, static_cast<std::uint8_t>(row)};
}

void PlanLines(KeyChart& chart, bool roomForBoard) {
  using K = KeyChartLineKind;
  chart.lineCount = 0;
  if (roomForBoard) {
    Plan(chart, K::BoardTitle);
    for (std::size_t r = 0; r < BoardRows; ++r) Plan(chart, K::BoardRow, r);
    Plan(chart, K::Legend);
    Plan(chart, K::Unjudged);
  } else {
    Plan(chart, K::NeedsWidth);
  }
  Plan(chart, K::Blank);
  Plan(chart, K::WeakCharsTitle);
  if (chart.weakCharCount == 0) {
    Plan(chart, K::NoneJudged);
  } else {
    Plan(chart, K::TableHead, 0);
    for (std::size_t i = 0; i < chart.weakCharCount; ++i) {
      Plan(chart, K::CharRow, i);
    }
  }
  Plan(chart, K::Blank);
  Plan(chart, K::WeakPairsTitle);
  if (chart.weakPairCount == 0) {
    Plan(chart, K::NoPairJudged);
  } else {
    Plan(chart, K::TableHead, 1);
    for (std::size_t i = 0; i < chart.weakPairCount; ++i) {
      Plan(chart, K::PairRow, i);
    }
  }
  if (chart.weakCharCount > 0) {
    Plan(chart, K::Blank);
    Plan(chart, K::RecentTitle);
    for (std::size_t i = 0; i < chart.weakCharCount; ++i) {
      Plan(chart, K::RecentRow, i);
    }
  }
  if (chart.focusedCount > 0) {
    Plan(chart, K::Blank);
    Plan(chart, K::FocusTitle);
    Plan(chart, K::FocusOrder);
    for (std::size_t i = 0; i < chart.focusedCount; ++i) {
      Plan(chart, K::FocusRow, i);
    }
  }
  if (chart.wrongCount > 0) {
    Plan(chart, K::Blank);
    Plan(chart, K::WrongTitle);
    for (std::size_t i = 0; i < chart.wrongCount; ++i) {
      Plan(chart, K::WrongRow, i);
    }
  }
  if (chart.lessonPractices > 0) {
    Plan(chart, K::Blank);
    Plan(chart, K::LessonTitle);
    for (std::size_t d = 0; d < chart.lessonDayCount; ++d) {
      Plan(chart, K::LessonDay, d);
    }
  }
  Plan(chart, K::Blank);
  Plan(chart, K::Practices);
  if (chart.practices > 0) {
    Plan(chart, K::Dates);
    Plan(chart, K::Time);
  }
  if (chart.practiceMs > 0) {
    Plan(chart, K::Speed);
    Plan(chart, K::Wpm);
  }
  Plan(chart, K::Skipped);
}

// The weakest first; of equal weakness, by their index.
bool Weaker(const ShownEntry& a, const ShownEntry& b) {
  if (a.weakness != b.weakness) return a.weakness > b.weakness;
  return a.index < b.index;
}

void FindWeakest(const records::KeyReader& reader, KeyChart& chart) {
  chart.weakCharCount = 0;
  chart.weakPairCount = 0;
  chart.wrongCount = 0;
  if (chart.medianMs) {
    for (practice::KeyIndex key = 1; key < practice::KeyCount; ++key) {
      if (const auto w =
              practice::Weakness(chart.chars[key], *chart.medianMs)) {
        practice::KeepFirst(
            chart.weakChars, chart.weakCharCount,
            {.index = key, .counts = chart.chars[key], .weakness = *w}, Weaker);
      }
    }
    for (practice::KeyIndex before = 0; before < practice::KeyCount; ++before) {
      for (practice::KeyIndex due = 1; due < practice::KeyCount; ++due) {
        const practice::KeyTotals& t = reader.pairs[before][due];
        if (const auto w = practice::Weakness(t, *chart.medianMs)) {
          practice::KeepFirst(chart.weakPairs, chart.weakPairCount,
                              {.index = static_cast<std::uint16_t>(
                                   before * practice::KeyCount + due),
                               .counts = t,
                               .weakness = *w},
                              Weaker);
        }
      }
    }
  }
  for (std::size_t i = 0; i < chart.weakCharCount; ++i) {
    const auto key = static_cast<practice::KeyIndex>(chart.weakChars[i].index);
    chart.recent[i] = records::RecentTotals(reader, key);
    chart.earlier[i] = records::EarlierTotals(reader, key);
  }
  const auto moreFrequent = [](const ShownEntry& a, const ShownEntry& b) {
    if (a.counts.hits != b.counts.hits) return a.counts.hits > b.counts.hits;
    return a.index < b.index;
  };
  for (practice::KeyIndex due = 1; due < practice::KeyCount; ++due) {
    for (std::size_t typed = 0; typed < ByteValues; ++typed) {
      const std::uint64_t n = reader.wrong[due][typed];
      if (n == 0) continue;
      practice::KeepFirst(
          chart.wrong, chart.wrongCount,
          {.index = static_cast<std::uint16_t>(due * ByteValues + typed),
           .counts = {.hits = n}},
          moreFrequent);
    }
  }
}

// The characters that focus practices favoured, the most often favoured
// first; of as many practices, by their index.
void FindFocused(const records::KeyReader& reader, KeyChart& chart) {
  const auto moreOften = [](const FocusedKey& a, const FocusedKey& b) {
    if (a.practices != b.practices) return a.practices > b.practices;
    return a.key < b.key;
  };
  chart.focusedCount = 0;
  chart.focusedName = 0;
  chart.focusPractices = reader.focusPractices;
  for (practice::KeyIndex key = 1; key < practice::KeyCount; ++key) {
    if (reader.focusedIn[key] == 0) continue;
    practice::KeepFirst(chart.focused, chart.focusedCount,
                        {.key = key,
                         .practices = reader.focusedIn[key],
                         .first = reader.firstFocused[key],
                         .latest = reader.latestFocused[key]},
                        moreOften);
  }
  for (const FocusedKey& k :
       std::span(chart.focused).first(chart.focusedCount)) {
    chart.focusedName =
        std::max(chart.focusedName,
                 static_cast<std::uint16_t>(practice::KeyName(k.key).size()));
  }
}

void PutCsvCell(char*& at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  at += text.size();
}

}  // namespace

void PrepareKeyChart(const records::KeyReader& reader, std::uint16_t width,
                     GlyphSet glyphs, bool colour, KeyboardLayout layout,
                     console::Language language, KeyChart& chart) {
  chart.width = std::clamp(width, MinKeyChartWidth, MaxLineColumns);
  chart.glyphs = glyphs;
  chart.colour = colour;
  chart.layout = layout;
  chart.language = language;
  chart.chars = reader.chars;
  chart.medianMs = MedianMeanMs(chart.chars);
  chart.practices = reader.practices;
  chart.practiceMs = reader.practiceMs;
  chart.hits = 0;
  for (practice::KeyIndex key = 1; key < practice::KeyCount; ++key) {
    chart.hits += chart.chars[key].hits;
  }
  chart.firstMinute = reader.firstMinute;
  chart.lastMinute = reader.lastMinute;
  chart.skippedLines = reader.skippedLines;
  chart.pitch = BoardPitch(layout, chart.width);
  FindWeakest(reader, chart);
  FindFocused(reader, chart);
  FindLesson(reader, chart);
  for (std::uint8_t table = 0; table < chart.tables.size(); ++table) {
    chart.tables[table] = ColumnsOf(chart, table, chart.width);
  }
  PlanLines(chart, width >= MinKeyChartWidth);
}

void RenderKeyChartLine(const KeyChart& chart, std::uint16_t index,
                        ChartLine& line) {
  using K = KeyChartLineKind;
  line.byteCount = 0;
  line.segmentCount = 0;
  if (index >= chart.lineCount) return;
  const KeyChartLinePlan plan = chart.lines[index];
  switch (plan.kind) {
  case K::Blank: break;
  case K::NeedsWidth: Label(line, Text(chart, msg::KeysNeedsWidth)); break;
  case K::BoardTitle:
    Label(line, Text(chart, msg::KeysBoardLead));
    Label(line, LayoutName(chart.layout));
    Label(line, Text(chart, msg::KeysBoardTail));
    break;
  case K::BoardRow: BoardRow(BoardOf(chart), plan.row, line); break;
  case K::Legend: BoardLegend(BoardOf(chart), line); break;
  case K::Unjudged: Label(line, Text(chart, msg::KeysUnjudged)); break;
  case K::WeakCharsTitle: Label(line, Text(chart, msg::KeysWeakChars)); break;
  case K::WeakPairsTitle: Label(line, Text(chart, msg::KeysWeakPairs)); break;
  case K::TableHead: TableHead(chart, plan.row, line); break;
  case K::CharRow: TableRow(chart, 0, plan.row, line); break;
  case K::PairRow: TableRow(chart, 1, plan.row, line); break;
  case K::NoneJudged: Label(line, Text(chart, msg::KeysNoneJudged)); break;
  case K::NoPairJudged: Label(line, Text(chart, msg::KeysNoPairJudged)); break;
  case K::RecentTitle:
    Label(line, Text(chart, msg::HistoryRecentLead));
    Label(line, CountText(records::RecentPractices).View());
    Label(line, Text(chart, msg::KeysRecentTail));
    break;
  case K::RecentRow: RecentRow(chart, plan.row, line); break;
  case K::FocusTitle:
    Label(line, Text(chart, msg::KeysFocusLead));
    Label(line, CountText(chart.focusPractices).View());
    Label(line, Text(chart, msg::HistoryTimes));
    break;
  case K::FocusOrder: Label(line, Text(chart, msg::KeysFocusOrder)); break;
  case K::FocusRow: FocusRow(chart, plan.row, line); break;
  case K::WrongTitle: Label(line, Text(chart, msg::KeysWrongTitle)); break;
  case K::WrongRow: WrongRow(chart, plan.row, line); break;
  case K::LessonTitle:
  case K::LessonDay: LessonSummaryLine(chart, plan.kind, plan.row, line); break;
  default: SummaryLine(chart, plan.kind, line); break;
  }
}

std::size_t KeyCsvRow(const records::KeyReader& reader, std::size_t entry,
                      std::span<char, KeyCsvRowSize> out) {
  constexpr std::string_view CharKind = "char,";
  constexpr std::string_view PairKind = "pair,";
  if (entry == 0 || entry >= KeyCsvEntries) return 0;
  const bool isChar = entry < practice::KeyCount;
  const std::size_t pair = entry - practice::KeyCount;
  const practice::KeyTotals& t =
      isChar
          ? reader.chars[entry]
          : reader.pairs[pair / practice::KeyCount][pair % practice::KeyCount];
  if ((t.hits == 0 && t.misses == 0) ||
      (!isChar && pair % practice::KeyCount == 0)) {
    return 0;
  }
  char* at = out.data();
  PutCsvCell(at, isChar ? CharKind : PairKind);
  PutCsvCell(at, isChar
                     ? practice::KeyName(static_cast<practice::KeyIndex>(entry))
                     : PairNameOf(static_cast<std::uint16_t>(pair)).View());
  for (const std::uint64_t n : {t.hits, t.misses}) {
    PutCsvCell(at, ",");
    PutCsvCell(at, CountText(n).View());
  }
  PutCsvCell(at, ",");
  if (const auto mean = RoundedMeanMs(t))
    PutCsvCell(at, CountText(*mean).View());
  PutCsvCell(at, "\r\n");
  return static_cast<std::size_t>(at - out.data());
}

}  // namespace views
