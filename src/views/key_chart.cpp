// views/key_chart.cpp: the key file's counts as a view, and as CSV.
#include "views/key_chart.hpp"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>

#include "console/formatting.hpp"
#include "console/messages.hpp"
#include "console/time_units.hpp"
#include "console/translations.hpp"
#include "records/calendar.hpp"
#include "records/log_reader.hpp"

namespace views {

namespace {

namespace msg = console::msg;

static_assert(practice::MinHitsToJudge == 20, "the legend names the hits");
static_assert(records::RecentPractices == 10, "the title names the practices");
static_assert(FairFrom == 1.0 && SlowFrom == 1.25 && WeakFrom == 1.5,
              "the legend names the costs");
static_assert(MinKeyChartWidth == 40, "the text names the width");

constexpr std::size_t ByteValues = 256;  // a wrong key's row: every byte
constexpr std::uint64_t PerMille = 1000;
constexpr double Hundredths = 100.0;

// The marks of a key's cost, by KeyMark; the colours of its label.
struct Marks {
  std::array<std::string_view, 5> mark;
};
constexpr Marks AsciiMarks = {{" ", ".", ":", "+", "#"}};
constexpr Marks BlockMarks = {{" ", "\u2591", "\u2592", "\u2593", "\u2588"}};
constexpr std::array<std::string_view, 5> Colours = {"", "\x1b[32m", "\x1b[33m",
                                                     "\x1b[35m", "\x1b[31m"};
constexpr std::string_view ColourEnd = "\x1b[0m";

// The layouts' names, and the keys drawn by their keycaps' words: the same
// in every language.
constexpr std::string_view JisName = "JIS";
constexpr std::string_view UsName = "US";
constexpr std::string_view ShiftCap = "Shift";
constexpr std::string_view EnterCap = "Enter";
constexpr std::string_view SpaceCap = "Space";

// A text of the dialogue, in the chart's language.
std::string_view Text(const KeyChart& chart, console::DialogueText text) {
  return console::Translate(chart.language, text.source);
}

// A key on the keyboard: its label (ASCII) and the characters typed on it.
struct Cap {
  char label = ' ';
  practice::KeyIndex small = 0;
  practice::KeyIndex capital = 0;
  bool leftHand = false;
};

constexpr practice::KeyIndex SmallOf(char c) {
  return static_cast<practice::KeyIndex>(practice::FirstSmall + (c - 'a'));
}
constexpr practice::KeyIndex CapitalOf(char c) {
  return static_cast<practice::KeyIndex>(practice::FirstCapital + (c - 'a'));
}

// The letters of the left hand, as touch typists strike them.
constexpr std::string_view LeftLetters = "qwertasdfgzxcvb";

// A row of keys from their labels: a small letter stands for its key (the
// small letter and the capital), '\'' and '.' for those characters'; any
// other label is a key without a character of the practice.
template <std::size_t N>
constexpr std::array<Cap, N - 1> Row(const char (&labels)[N]) {
  std::array<Cap, N - 1> row{};
  for (std::size_t i = 0; i + 1 < N; ++i) {
    const char c = labels[i];
    Cap cap{.label = c};
    if (c >= 'a' && c <= 'z') {
      cap = {.label = static_cast<char>(c - 'a' + 'A'),
             .small = SmallOf(c),
             .capital = CapitalOf(c),
             .leftHand = LeftLetters.find(c) != std::string_view::npos};
    } else if (c == '\'') {
      cap.small = practice::ApostropheKey;
    } else if (c == '.') {
      cap.small = practice::PeriodKey;
    }
    row[i] = cap;
  }
  return row;
}

// The rows of digits, of Q, of A and of Z.  On JIS the apostrophe is on the
// 7 (with Shift), and ¥ is drawn as "\".
constexpr auto JisDigits = Row("123456'890-^\\");
constexpr auto JisTop = Row("qwertyuiop@[");
constexpr auto JisHome = Row("asdfghjkl;:]");
constexpr auto JisBottom = Row("zxcvbnm,./\\");
constexpr auto UsDigits = Row("`1234567890-=");
constexpr auto UsTop = Row("qwertyuiop[]\\");
constexpr auto UsHome = Row("asdfghjkl;'");
constexpr auto UsBottom = Row("zxcvbnm,./");
constexpr std::size_t BoardRows = 5;   // and the space bar
constexpr std::size_t SpaceUnder = 3;  // the space bar's label: under V

struct Board {
  std::array<std::span<const Cap>, BoardRows - 1> rows;
};
const Board JisBoard = {{JisDigits, JisTop, JisHome, JisBottom}};
const Board UsBoard = {{UsDigits, UsTop, UsHome, UsBottom}};
const Board& BoardOf(KeyboardLayout layout) {
  return layout == KeyboardLayout::Jis ? JisBoard : UsBoard;
}

// The pitches drawn, narrowest first, each with where its rows begin (as a
// keyboard's rows stand apart) and the width it needs.
struct Pitch {
  std::uint16_t columns;
  std::array<std::uint16_t, BoardRows - 1> rowStart;
};
constexpr std::array<Pitch, 4> Pitches = {{{2, {0, 3, 4, 7}},
                                           {3, {0, 4, 5, 7}},
                                           {4, {0, 6, 7, 9}},
                                           {5, {0, 7, 9, 11}}}};
// A key's label and its mark; a word's label ("Shift") and its mark.
constexpr std::uint16_t CapWidth = 2;

const Marks& MarksOf(GlyphSet glyphs) {
  return glyphs == GlyphSet::Blocks ? BlockMarks : AsciiMarks;
}

std::uint16_t LabelWidth(std::string_view word) {
  return static_cast<std::uint16_t>(word.size() + 1);
}

// The column after the last of a keyboard of pitch: of a row's last key,
// or of the word after it (Enter after the row of A, Shift after Z's).
std::uint16_t BoardWidth(const Board& board, const Pitch& pitch) {
  std::size_t widest = 0;
  for (std::size_t r = 0; r < board.rows.size(); ++r) {
    const std::size_t keys = board.rows[r].size();
    std::size_t end = pitch.rowStart[r] + (keys - 1) * pitch.columns + CapWidth;
    if (r == 2 || r == 3) {
      end = pitch.rowStart[r] + keys * pitch.columns +
            LabelWidth(r == 2 ? EnterCap : ShiftCap);
    }
    widest = std::max(widest, end);
  }
  return static_cast<std::uint16_t>(widest);
}

practice::KeyTotals CapTotals(const KeyChart& chart, const Cap& cap) {
  practice::KeyTotals t;
  if (cap.small != 0) AddCounts(t, chart.chars[cap.small]);
  if (cap.capital != 0) AddCounts(t, chart.chars[cap.capital]);
  return t;
}

// The characters typed with a Shift: the capitals of the other hand's keys,
// and on JIS the apostrophe (on the right hand's 7) with the left one.
practice::KeyTotals ShiftTotals(const KeyChart& chart, bool left) {
  practice::KeyTotals t;
  for (const std::span<const Cap> row : BoardOf(chart.layout).rows) {
    for (const Cap& cap : row) {
      if (cap.capital != 0 && cap.leftHand != left) {
        AddCounts(t, chart.chars[cap.capital]);
      }
    }
  }
  if (left && chart.layout == KeyboardLayout::Jis) {
    practice::AddCounts(t, chart.chars[practice::ApostropheKey]);
  }
  return t;
}

KeyMark MarkOfTotals(const KeyChart& chart, const practice::KeyTotals& t) {
  return MarkOf(chart.medianMs ? practice::Weakness(t, *chart.medianMs)
                               : std::nullopt);
}

// A label (ASCII, as glyphs) and its mark, coloured as the mark is; a key
// not judged has no mark.  Returns the columns written.
std::uint16_t PutCap(const KeyChart& chart, ChartLine& line,
                     std::string_view label, KeyMark mark) {
  const auto m = static_cast<std::size_t>(mark);
  Append(line, SegmentKind::Glyphs, label);
  if (mark == KeyMark::None) return static_cast<std::uint16_t>(label.size());
  if (chart.colour) Append(line, SegmentKind::Colour, Colours[m]);
  Append(line, SegmentKind::Glyphs, MarksOf(chart.glyphs).mark[m]);
  if (chart.colour) Append(line, SegmentKind::Colour, ColourEnd);
  return static_cast<std::uint16_t>(label.size() + 1);
}

// Blanks up to column at, from the column written so far.
void GlyphBlanksTo(ChartLine& line, std::uint16_t& written, std::uint16_t at) {
  for (; written < at; ++written) Append(line, SegmentKind::Glyphs, " ");
}

void BoardRow(const KeyChart& chart, std::uint8_t r, ChartLine& line) {
  const Pitch& pitch =
      *std::find_if(Pitches.begin(), Pitches.end(),
                    [&](const Pitch& p) { return p.columns == chart.pitch; });
  const Board& board = BoardOf(chart.layout);
  std::uint16_t written = 0;
  const auto put = [&](std::uint16_t at, std::string_view label,
                       const practice::KeyTotals& t) {
    GlyphBlanksTo(line, written, at);
    written = static_cast<std::uint16_t>(
        written + PutCap(chart, line, label, MarkOfTotals(chart, t)));
  };
  if (r == board.rows.size()) {
    put(static_cast<std::uint16_t>(pitch.rowStart[3] +
                                   SpaceUnder * pitch.columns),
        SpaceCap, chart.chars[practice::SpaceKey]);
    return;
  }
  if (r == 3) put(0, ShiftCap, ShiftTotals(chart, true));
  const std::span<const Cap> row = board.rows[r];
  for (std::size_t k = 0; k < row.size(); ++k) {
    const auto at =
        static_cast<std::uint16_t>(pitch.rowStart[r] + k * pitch.columns);
    put(at, std::string_view(&row[k].label, 1), CapTotals(chart, row[k]));
  }
  const auto after = static_cast<std::uint16_t>(pitch.rowStart[r] +
                                                row.size() * pitch.columns);
  if (r == 2) put(after, EnterCap, chart.chars[practice::EnterKey]);
  if (r == 3) put(after, ShiftCap, ShiftTotals(chart, false));
}

void Legend(const KeyChart& chart, ChartLine& line) {
  constexpr std::array<console::DialogueText, 4> Texts = {
      msg::KeysCheap, msg::KeysFair, msg::KeysSlow, msg::KeysWeak};
  for (std::size_t m = 0; m < Texts.size(); ++m) {
    static_cast<void>(PutCap(chart, line, {}, static_cast<KeyMark>(m + 1)));
    Label(line, Text(chart, Texts[m]));
  }
}

// Decimal digits of a value.
struct Digits {
  std::array<char, 24> bytes{};
  std::size_t length = 0;
  [[nodiscard]] std::string_view View() const { return {bytes.data(), length}; }
};
Digits DigitsOf(std::uint64_t value) {
  Digits d;
  d.length = static_cast<std::size_t>(
      std::to_chars(d.bytes.begin(), d.bytes.end(), value).ptr -
      d.bytes.begin());
  return d;
}
// A value in hundredths or tenths (places 2 or 1) as "1.53" or "4.4".
Digits FixedOf(std::uint64_t scaled, std::size_t places) {
  const std::uint64_t unit = places == 2 ? 100 : 10;
  Digits d = DigitsOf(scaled / unit);
  d.bytes[d.length++] = '.';
  console::FixedDigits(scaled % unit, 10, '0',
                       std::span(d.bytes).subspan(d.length, places));
  d.length += places;
  return d;
}
Digits RealDigits(double value) {
  Digits d;
  console::RealToText(value, d.bytes);
  d.length = std::strlen(d.bytes.data());
  return d;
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
  std::array<Digits, TableValues> text;
  std::array<std::string_view, TableValues> unit;
};
Values ValuesOf(const KeyChart& chart, const ShownEntry& e) {
  Values v;
  v.text[0] = DigitsOf(e.counts.hits);
  v.text[1] = FixedOf(Rounded(e.counts.misses * PerMille, e.counts.hits), 1);
  v.unit[1] = Text(chart, msg::Percent);
  v.text[2] = DigitsOf(RoundedMeanMs(e.counts).value_or(0));
  v.unit[2] = " ms";
  v.text[3] = FixedOf(console::RoundedWhole(e.weakness * Hundredths), 2);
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
  Label(line, DigitsOf(*mean).View());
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
  std::optional<Digits> missRate;  // in tenths of a percent
};
FocusFigure FigureOf(const practice::KeyTotals& t) {
  FocusFigure f{.meanMs = RoundedMeanMs(t), .missRate = std::nullopt};
  if (t.hits > 0) f.missRate = FixedOf(Rounded(t.misses * PerMille, t.hits), 1);
  return f;
}

constexpr std::string_view NoFigure = "-";
constexpr std::string_view MsUnit = " ms";

// The figure's columns, with its miss rate when missRate is set.
std::size_t FigureWidth(const KeyChart& chart, const FocusFigure& f,
                        bool missRate) {
  std::size_t width =
      f.meanMs ? DigitsOf(*f.meanMs).length + MsUnit.size() : NoFigure.size();
  if (!missRate) return width;
  return width + 1 +
         (f.missRate ? f.missRate->length + Text(chart, msg::Percent).size()
                     : NoFigure.size());
}

void PutFigure(const KeyChart& chart, const FocusFigure& f, bool missRate,
               ChartLine& line) {
  if (f.meanMs) {
    Label(line, DigitsOf(*f.meanMs).View());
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
  Label(line, DigitsOf(e.counts.hits).View());
  Label(line, Text(chart, msg::HistoryTimes));
}

void Date(ChartLine& line, std::uint32_t minute) {
  std::array<char, records::IsoDateTimeSize> text{};
  Label(line,
        std::string_view(text.data(), records::IsoDate(minute, false, text)));
}

void SummaryLine(const KeyChart& chart, KeyChartLineKind kind,
                 ChartLine& line) {
  switch (kind) {
  case KeyChartLineKind::Practices:
    Label(line, Text(chart, msg::HistoryPractices));
    Label(line, DigitsOf(chart.practices).View());
    Label(line, Text(chart, msg::HistoryTimes));
    break;
  case KeyChartLineKind::Time:
    Label(line, Text(chart, msg::KeysTimeLead));
    Label(line, RealDigits(static_cast<double>(chart.practiceMs) /
                           console::MsPerMinute)
                    .View());
    Label(line, Text(chart, msg::MinutesUnit));
    break;
  case KeyChartLineKind::Dates:
    Label(line, Text(chart, msg::HistoryDates));
    Date(line, chart.firstMinute);
    Label(line, " - ");
    Date(line, chart.lastMinute);
    break;
  case KeyChartLineKind::Speed: {
    const double speed = static_cast<double>(chart.hits) *
                         console::MsPerMinute /
                         static_cast<double>(chart.practiceMs);
    Label(line, Text(chart, msg::SpeedLead));
    Label(line, RealDigits(speed).View());
    Label(line, Text(chart, msg::SpeedUnit));
    break;
  }
  case KeyChartLineKind::Wpm:
    Blanks(line, Text(chart, msg::SpeedLead).size());
    Label(line,
          RealDigits(static_cast<double>(chart.hits) * console::MsPerMinute /
                     static_cast<double>(chart.practiceMs) /
                     records::CharactersPerWord)
              .View());
    Label(line, Text(chart, msg::WpmUnit));
    break;
  case KeyChartLineKind::Skipped:
    Label(line, Text(chart, msg::HistorySkipped));
    Label(line, DigitsOf(chart.skippedLines).View());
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
    Label(line, DigitsOf(lesson.set.count).View());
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
  Date(line, chart.lessonDays[d] * console::MinutesPerDay);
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

KeyMark MarkOf(std::optional<double> weakness) {
  if (!weakness) return KeyMark::None;
  if (*weakness <= FairFrom) return KeyMark::Cheap;
  if (*weakness <= SlowFrom) return KeyMark::Fair;
  if (*weakness <= WeakFrom) return KeyMark::Slow;
  return KeyMark::Weak;
}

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
  chart.pitch = Pitches[0].columns;
  for (const Pitch& p : Pitches) {
    if (BoardWidth(BoardOf(layout), p) <= chart.width) chart.pitch = p.columns;
  }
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
    Label(line, chart.layout == KeyboardLayout::Jis ? JisName : UsName);
    Label(line, Text(chart, msg::KeysBoardTail));
    break;
  case K::BoardRow: BoardRow(chart, plan.row, line); break;
  case K::Legend: Legend(chart, line); break;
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
    Label(line, DigitsOf(records::RecentPractices).View());
    Label(line, Text(chart, msg::KeysRecentTail));
    break;
  case K::RecentRow: RecentRow(chart, plan.row, line); break;
  case K::FocusTitle:
    Label(line, Text(chart, msg::KeysFocusLead));
    Label(line, DigitsOf(chart.focusPractices).View());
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
    PutCsvCell(at, DigitsOf(n).View());
  }
  PutCsvCell(at, ",");
  if (const auto mean = RoundedMeanMs(t))
    PutCsvCell(at, DigitsOf(*mean).View());
  PutCsvCell(at, "\r\n");
  return static_cast<std::size_t>(at - out.data());
}

}  // namespace views
