// views/key_figures.cpp: what the times of the keys tell, as lines.
#include "views/key_figures.hpp"

#include <charconv>
#include <optional>
#include <string_view>

#include "console/messages.hpp"
#include "console/real_math.hpp"
#include "console/time_units.hpp"
#include "console/translations.hpp"

namespace views {

namespace {

namespace msg = console::msg;

// Turns the timing sums of a key reader into a list of rows and writes a chosen row as text.
// PrepareKeyFigures must run first: it stores the sums and the order of the rows in a
// KeyFigureView. RenderKeyFigureLine then works from that view without the reader, so rows can be
// drawn in whatever order and drawn again. Means, speeds and rates are computed while a row is
// drawn, as optional numbers, and a missing one becomes a dash. The helpers add to the same
// ChartLine one after another, so their call order is the order of the text.
constexpr double CharactersPerWord = 5.0;
constexpr double Percent = 100.0;
// The rows' values begin after the widest label, "  ミスなしの速度", and
// two blanks.
constexpr std::size_t ValueColumn = 18;

void Label(const KeyFigureView& view, ChartLine& line,
           console::DialogueText text) {
  Label(line, console::Translate(view.language, text.source));
}

void Digits(ChartLine& line, std::uint64_t value) {
  // The largest 64-bit value has 20 digits, so 24 characters hold every value and the conversion
  // needs no error check.
  std::array<char, 24> text{};
  const auto r = std::to_chars(text.data(), text.data() + text.size(), value);
  Label(line, std::string_view(text.data(),
                               static_cast<std::size_t>(r.ptr - text.data())));
}

// A number (0 or more) with no decimal, or one, rounded.
void Number(ChartLine& line, double value, int places = 0) {
  constexpr std::uint64_t Tenths = 10;
  if (places == 0) {
    Digits(line, console::RoundedWhole(value));
    return;
  }
  // Rounding comes before the split so that a carry reaches the whole part: 9.96 becomes 100
  // tenths and prints as 10.0, not 9.10. Every places other than 0 gives one decimal.
  const std::uint64_t tenths = console::RoundedWhole(value * Tenths);
  Digits(line, tenths / Tenths);
  Label(line, ".");
  Digits(line, tenths % Tenths);
}

// A row's label, padded to the values' column.
void RowLabel(const KeyFigureView& view, ChartLine& line,
              console::DialogueText text) {
  const std::string_view shown = console::Translate(view.language, text.source);
  Label(line, shown);
  // The length in bytes counts as the width in columns. A label of 18 or more still gets one
  // blank, which also keeps the unsigned subtraction from wrapping.
  Blanks(line, ValueColumn > shown.size() ? ValueColumn - shown.size() : 1);
}

// The mean per practice of a sum of f; nothing without practices.
std::optional<double> PerPractice(const records::PracticeFigures& f,
                                  std::uint64_t sum) {
  // No practices is kept apart from a mean of 0: the row shows a dash for the first and 0 for the
  // second.
  if (f.practices == 0) return std::nullopt;
  return static_cast<double>(sum) / static_cast<double>(f.practices);
}

// A row's figure of f: a mean per practice, or a speed; nothing without
// practices (or time).
std::optional<double> FigureValue(FigureRow row,
                                  const records::PracticeFigures& f) {
  switch (row) {
  case FigureRow::Median: return PerPractice(f, f.medianMs);
  case FigureRow::P90: return PerPractice(f, f.p90Ms);
  case FigureRow::Even: return PerPractice(f, f.consistency);
  case FigureRow::Hesitations: return PerPractice(f, f.hesitations);
  case FigureRow::Lost: {
    // The sum is in milliseconds and the row in seconds: 3000 ms lost over 2 practices is a mean
    // of 1500 ms, shown as 1.5.
    const std::optional<double> ms = PerPractice(f, f.lostMs);
    if (!ms) return std::nullopt;
    return *ms / double{console::MsPerSecond};
  }
  case FigureRow::Speed:
    if (f.ms == 0) return std::nullopt;
    // Total characters over total time, not a mean of each practice's speed, so longer practices
    // weigh more: 600 typed in 120000 ms is 300 a minute.
    return static_cast<double>(f.typed) * double{console::MsPerMinute} /
           static_cast<double>(f.ms);
  case FigureRow::Without:
    // The times are unsigned, so the test must come before the subtraction below. It rules out
    // both a wrapped difference and a division by zero, the case of no time at all included.
    if (f.ms <= f.lostMs) return std::nullopt;
    return static_cast<double>(f.typed) * double{console::MsPerMinute} /
           static_cast<double>(f.ms - f.lostMs);
  default: return std::nullopt;
  }
}

void Value(ChartLine& line, std::optional<double> value, int places) {
  if (value) {
    Number(line, *value, places);
  } else {
    Label(line, "-");
  }
}

// Earlier -> latest, as the keys view's other rows.
void FigureLine(const KeyFigureView& view, ChartLine& line, FigureRow row,
                console::DialogueText label, std::string_view unit,
                int places = 0) {
  RowLabel(view, line, label);
  Value(line, FigureValue(row, view.earlier), places);
  Label(view, line, msg::KeysArrow);
  Value(line, FigureValue(row, view.recent), places);
  // The unit is written once, after the latest value, and holds for both sides of the arrow.
  Label(line, unit);
}

void FigureLine(const KeyFigureView& view, ChartLine& line, FigureRow row,
                console::DialogueText label, console::DialogueText unit) {
  // The explicit 0 makes six arguments, which only the overload above accepts; it also means that
  // rows with a translated unit show no decimals.
  FigureLine(view, line, row, label, {}, 0);
  Label(view, line, unit);
}

void KindLine(const KeyFigureView& view, ChartLine& line, std::uint8_t kind) {
  const practice::KeyTotals& t = view.kinds[kind];
  Label(line, "  ");
  // Kinds count from 1 and their names from 0, so kind must be at least 1 here. The two blanks
  // written before the label shift these values two columns right of the other rows' values.
  RowLabel(view, line, msg::PairKindNames[kind - 1u]);
  Value(line, practice::MeanMs(t), 0);
  Label(line, " ms");
  Label(view, line, msg::KeysKindMiss);
  // Misses are set against hits, not against all keystrokes, so the rate can pass 100: 3 misses
  // with 40 hits give 7.5, and 50 with 40 give 125.0. Without hits there is no rate, even when
  // there are misses.
  Value(line,
        t.hits == 0 ? std::nullopt
                    : std::optional(Percent * static_cast<double>(t.misses) /
                                    static_cast<double>(t.hits)),
        1);
  Label(line, " %");
}

double RecentWpm(const KeyFigureView& view) {
  // The speed row counts characters a minute, so 250 becomes 50 words a minute. The fallback of 0
  // is not reached from the standing rows, which are laid out only when the latest practices have
  // time.
  return FigureValue(FigureRow::Speed, view.recent).value_or(0.0) /
         CharactersPerWord;
}

}  // namespace

double ShareSlowerThan(double wpm) {
  // The distance from the mean in standard deviations: 51.6 gives 0, half of the typists, and 71.8
  // gives 1, about 84 percent of a normal distribution.
  const double z = (wpm - StudyMeanWpm) / StudySdWpm;
  return Percent * console::NormalShareBelow(z);
}

void PrepareKeyFigures(const records::KeyReader& reader,
                       practice::KeyboardLayout layout,
                       console::Language language, KeyFigureView& view) {
  view.language = language;
  view.recent = records::RecentFigures(reader);
  view.earlier = records::EarlierFigures(reader);
  view.kinds = practice::KindTotals(layout, reader.pairs);
  // Resetting the count lets a view be filled again; entries past it may be left from an earlier
  // call and are not drawn.
  view.rowCount = 0;
  if (reader.figures.practices == 0) return;
  // No bound is checked here. The ten fixed rows, one row per kind from 1 and the four standing
  // rows must fit MaxFigureLines, so 18 leaves room for four kinds; a new row or kind may need a
  // larger limit.
  const auto add = [&view](FigureRow row, std::uint8_t kind = 0) {
    view.kindOf[view.rowCount] = kind;
    view.rows[view.rowCount++] = row;
  };
  for (const FigureRow row :
       {FigureRow::Title, FigureRow::Median, FigureRow::P90, FigureRow::Even,
        FigureRow::Hesitations, FigureRow::Lost, FigureRow::Speed,
        FigureRow::Without, FigureRow::Blank, FigureRow::KindsTitle}) {
    add(row);
  }
  for (std::uint8_t k = 1; k < practice::PairKindCount; ++k) {
    add(FigureRow::Kind, k);
  }
  // A standing needs a speed, and a speed needs time, so these rows are left out when the latest
  // practices recorded none.
  if (view.recent.ms > 0) {
    add(FigureRow::Blank);
    add(FigureRow::StandingTitle);
    add(FigureRow::Slower);
    add(FigureRow::Study);
  }
}

void RenderKeyFigureLine(const KeyFigureView& view, std::uint8_t index,
                         ChartLine& line) {
  ClearLine(line);
  // An index past the last row leaves the line cleared, so a caller may ask for more lines than
  // there are.
  if (index >= view.rowCount) return;
  const FigureRow row = view.rows[index];
  switch (row) {
  case FigureRow::Title:
    Label(view, line, msg::HistoryRecentLead);
    Number(line, static_cast<double>(records::RecentPractices));
    Label(view, line, msg::KeysFlowTail);
    break;
  case FigureRow::Median:
    FigureLine(view, line, row, msg::KeysRowMedian, " ms");
    break;
  case FigureRow::P90: {
    constexpr console::DialogueText P90Label = {"  90%"};
    FigureLine(view, line, row, P90Label, " ms");
    break;
  }
  case FigureRow::Even:
    FigureLine(view, line, row, msg::KeysRowEven, "");
    break;
  case FigureRow::Hesitations:
    FigureLine(view, line, row, msg::KeysRowHesitations, "", 1);
    break;
  case FigureRow::Lost:
    // The overload that takes a translated unit shows no decimals, so this row passes an empty
    // unit and adds the translated one itself.
    FigureLine(view, line, row, msg::KeysRowLost, {}, 1);
    Label(view, line, msg::SecondsUnit);
    break;
  case FigureRow::Speed:
    FigureLine(view, line, row, msg::KeysRowSpeed, msg::SpeedUnit);
    break;
  case FigureRow::Without:
    FigureLine(view, line, row, msg::KeysRowWithout, msg::SpeedUnit);
    break;
  case FigureRow::Blank: break;
  case FigureRow::KindsTitle: Label(view, line, msg::KeysKindsTitle); break;
  case FigureRow::Kind: KindLine(view, line, view.kindOf[index]); break;
  case FigureRow::StandingTitle:
    Label(view, line, msg::KeysStandingLead);
    Number(line, RecentWpm(view), 1);
    Label(view, line, msg::WpmUnit);
    break;
  case FigureRow::Slower:
    Label(view, line, msg::KeysSlowerLead);
    Number(line, ShareSlowerThan(RecentWpm(view)));
    Label(line, " %");
    break;
  case FigureRow::Study: Label(view, line, msg::KeysStudyFigures); break;
  }
}

}  // namespace views
