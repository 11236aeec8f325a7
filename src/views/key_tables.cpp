// views/key_tables.cpp: the tables of the keys' view.
#include "views/key_tables.hpp"

#include <algorithm>
#include <span>

#include "console/messages.hpp"
#include "console/real_math.hpp"
#include "console/translations.hpp"
#include "views/view_numbers.hpp"

namespace views {

namespace {

namespace msg = console::msg;

// Picks the entries worth showing from a key reader's counts and writes them as aligned table
// rows. FindKeyTables must run first: it ranks the weakest characters and pairs, the favoured
// characters and the wrong keys into a KeyTables, then measures the columns from the entries it
// kept. The row functions read that KeyTables and format the same values again, so the measured
// widths hold only while its entries and language stay unchanged. Pairs and wrong keys travel as
// one packed index, which is split again when their names are written. RoundedMeanMs and
// PairNameOf also serve the CSV rows, so both outputs show the same means and names.
constexpr std::size_t ByteValues = 256;  // a wrong key's row: every byte
constexpr std::uint64_t PerMille = 1000;
constexpr double Hundredths = 100.0;
constexpr std::uint16_t ColumnGap = 2;

// A text of the dialogue, in language.
std::string_view Text(console::Language language, console::DialogueText text) {
  return console::Translate(language, text.source);
}

// n rounded to the nearest of d, halves up.
std::uint64_t Rounded(std::uint64_t n, std::uint64_t d) {
  // Adding half of d before dividing, with both sides doubled to stay in whole numbers: 5 over 2
  // gives 12 / 4 = 3. d must not be 0.
  return (2 * n + d) / (2 * d);
}

// The texts of an entry's values: hits, miss rate, mean time, cost.
struct Values {
  std::array<NumberText, TableValues> text;
  // A unit left unset is an empty view and adds no width; hits and cost have none.
  std::array<std::string_view, TableValues> unit;
};
Values ValuesOf(const KeyTables& tables, const ShownEntry& e) {
  Values v;
  v.text[0] = CountText(e.counts.hits);
  // Thousandths of the hits are tenths of a percent: 3 misses with 40 hits give 3000 / 40 = 75,
  // shown as 7.5. The entry must have at least one hit, since the hits are the divisor.
  v.text[1] = PointText(Rounded(e.counts.misses * PerMille, e.counts.hits), 1);
  v.unit[1] = Text(tables.language, msg::Percent);
  v.text[2] = CountText(RoundedMeanMs(e.counts).value_or(0));
  v.unit[2] = " ms";
  // The cost is rounded to whole hundredths before the point is set, so 1.256 becomes 126 and
  // shows as 1.26.
  v.text[3] = PointText(console::RoundedWhole(e.weakness * Hundredths), 2);
  return v;
}

std::uint16_t ValueWidth(const Values& v, std::size_t c) {
  // Text and unit count as one cell, so the unit stays next to its number when the cell is aligned
  // to the right.
  return static_cast<std::uint16_t>(v.text[c].length + v.unit[c].size());
}

// The name of a row of a table: a character's, or a pair's.
PairName EntryName(std::uint8_t table, std::uint16_t index) {
  if (table == 1) return PairNameOf(index);
  PairName n;
  const std::string_view name =
      practice::KeyName(static_cast<practice::KeyIndex>(index));
  // The character's name is copied into the room of a pair's name so that both tables can share
  // one return type; the name must fit PairNameSize.
  std::copy(name.begin(), name.end(), n.bytes.begin());
  n.length = name.size();
  return n;
}

std::span<const ShownEntry> TableEntries(const KeyTables& tables,
                                         std::uint8_t table) {
  // The arrays have a fixed size, and only their first entries, up to the count, belong to the
  // current result. Every table number other than 0 means the pairs.
  return table == 0 ? std::span(tables.weakChars).first(tables.weakCharCount)
                    : std::span(tables.weakPairs).first(tables.weakPairCount);
}

// The widths of a table's columns, and how many of its values fit width.
TableColumns ColumnsOf(const KeyTables& tables, std::uint8_t table,
                       std::uint16_t width) {
  // The order must match the value indexes in ValuesOf and the heads in TableHead, or widths and
  // heads would go with the wrong values.
  constexpr std::array<console::DialogueText, TableValues> Heads = {
      msg::KeysHeadHits, msg::KeysHeadMissRate, msg::KeysHeadMean,
      msg::KeysHeadCost};
  TableColumns c;
  // Widths start from the translated heads, so a column is never narrower than its head, even in a
  // table without entries.
  c.name = static_cast<std::uint16_t>(
      Text(tables.language, msg::KeysHeadKey).size());
  for (std::size_t v = 0; v < TableValues; ++v) {
    c.values[v] =
        static_cast<std::uint16_t>(Text(tables.language, Heads[v]).size());
  }
  for (const ShownEntry& e : TableEntries(tables, table)) {
    c.name = std::max(
        c.name, static_cast<std::uint16_t>(EntryName(table, e.index).length));
    const Values v = ValuesOf(tables, e);
    for (std::size_t k = 0; k < TableValues; ++k) {
      c.values[k] = std::max(c.values[k], ValueWidth(v, k));
    }
  }
  std::size_t used = TableIndent + c.name;
  // Columns are taken from the left until one does not fit; those after it are dropped too, even
  // if narrower. With a name of 3 and values of 5, 6 and 7 in a width of 24, the used columns go
  // 5, 12, 20, and the next would need 29, so two are shown. The name itself is not checked
  // against the width.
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
  // Capping the length at the width keeps the unsigned subtraction from wrapping; a longer text
  // gets no padding and is written whole. In a width of 8, "120" with " ms" gets two blanks.
  Blanks(line, width - std::min<std::size_t>(width, text.size() + unit.size()));
  Label(line, text);
  Label(line, unit);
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

// A focus character's mean time and miss rate in one practice, as
// "330 ms 10.0 %", "-" for either it has none of.
struct FocusFigure {
  std::optional<std::uint64_t> meanMs;
  std::optional<NumberText> missRate;  // in tenths of a percent
};
FocusFigure FigureOf(const practice::KeyTotals& t) {
  // Mean and miss rate are decided separately: hits without a time give a rate but no mean.
  FocusFigure f{.meanMs = RoundedMeanMs(t), .missRate = std::nullopt};
  if (t.hits > 0)
    f.missRate = PointText(Rounded(t.misses * PerMille, t.hits), 1);
  return f;
}

constexpr std::string_view NoFigure = "-";
constexpr std::string_view MsUnit = " ms";

// The figure's columns, with its miss rate when missRate is set.
std::size_t FigureWidth(const KeyTables& tables, const FocusFigure& f,
                        bool missRate) {
  // These sums must mirror what PutFigure writes, part for part, because FocusRow relies on them
  // to decide whether the miss rates fit.
  std::size_t width =
      f.meanMs ? CountText(*f.meanMs).length + MsUnit.size() : NoFigure.size();
  if (!missRate) return width;
  return width + 1 +
         (f.missRate
              ? f.missRate->length + Text(tables.language, msg::Percent).size()
              : NoFigure.size());
}

void PutFigure(const KeyTables& tables, const FocusFigure& f, bool missRate,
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
    Label(line, Text(tables.language, msg::Percent));
  } else {
    Label(line, NoFigure);
  }
}

// The weakest first; of equal weakness, by their index.
bool Weaker(const ShownEntry& a, const ShownEntry& b) {
  // The index breaks ties, and no two entries of one list share an index, so the order is the same
  // on every run.
  if (a.weakness != b.weakness) return a.weakness > b.weakness;
  return a.index < b.index;
}

void FindWeakest(const records::KeyReader& reader,
                 std::optional<double> medianMs, KeyTables& tables) {
  tables.weakCharCount = 0;
  tables.weakPairCount = 0;
  tables.wrongCount = 0;
  // Without a median nothing can be judged weak, so both weak lists stay empty; the wrong keys
  // below are still collected.
  if (medianMs) {
    // Key 0 is not a character to be typed, so it is skipped here and as the due key of a pair,
    // but it can stand before one, as in "start+T".
    for (practice::KeyIndex key = 1; key < practice::KeyCount; ++key) {
      if (const auto w = practice::Weakness(reader.chars[key], *medianMs)) {
        practice::KeepFirst(
            tables.weakChars, tables.weakCharCount,
            {.index = key, .counts = reader.chars[key], .weakness = *w},
            Weaker);
      }
    }
    for (practice::KeyIndex before = 0; before < practice::KeyCount; ++before) {
      for (practice::KeyIndex due = 1; due < practice::KeyCount; ++due) {
        const practice::KeyTotals& t = reader.pairs[before][due];
        if (const auto w = practice::Weakness(t, *medianMs)) {
          practice::KeepFirst(tables.weakPairs, tables.weakPairCount,
                              {.index = static_cast<std::uint16_t>(
                                   before * practice::KeyCount + due),
                               .counts = t,
                               .weakness = *w},
                              Weaker);
        }
      }
    }
  }
  // These arrays run parallel to weakChars by position, so they are filled only once the list is
  // final; a later insertion would move entries away from their times.
  for (std::size_t i = 0; i < tables.weakCharCount; ++i) {
    const auto key = static_cast<practice::KeyIndex>(tables.weakChars[i].index);
    tables.recent[i] = records::RecentTotals(reader, key);
    tables.earlier[i] = records::EarlierTotals(reader, key);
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
          tables.wrong, tables.wrongCount,
          {.index = static_cast<std::uint16_t>(due * ByteValues + typed),
           .counts = {.hits = n}},
          moreFrequent);
    }
  }
}

// The characters that focus practices favoured, the most often favoured
// first; of as many practices, by their index.
void FindFocused(const records::KeyReader& reader, KeyTables& tables) {
  const auto moreOften = [](const FocusedKey& a, const FocusedKey& b) {
    if (a.practices != b.practices) return a.practices > b.practices;
    return a.key < b.key;
  };
  tables.focusedCount = 0;
  tables.focusedName = 0;
  tables.focusPractices = reader.focusPractices;
  for (practice::KeyIndex key = 1; key < practice::KeyCount; ++key) {
    // Keys that no focus practice favoured would otherwise fill the free places of the list.
    if (reader.focusedIn[key] == 0) continue;
    practice::KeepFirst(tables.focused, tables.focusedCount,
                        {.key = key,
                         .practices = reader.focusedIn[key],
                         .first = reader.firstFocused[key],
                         .latest = reader.latestFocused[key]},
                        moreOften);
  }
  // Only the names that were kept count for the width, so this waits until the list is complete.
  for (const FocusedKey& k :
       std::span(tables.focused).first(tables.focusedCount)) {
    tables.focusedName =
        std::max(tables.focusedName,
                 static_cast<std::uint16_t>(practice::KeyName(k.key).size()));
  }
}

}  // namespace

std::optional<std::uint64_t> RoundedMeanMs(const practice::KeyTotals& t) {
  const std::optional<double> mean = practice::MeanMs(t);
  if (!mean) return std::nullopt;
  return console::RoundedWhole(*mean);
}

PairName PairNameOf(std::uint16_t index) {
  PairName n;
  // Only the length is taken from the returned name. View builds its view from the object's own
  // bytes, so a copied PairName does not point into this local one; the name must therefore start
  // at the first byte.
  n.length =
      practice::PairName(
          static_cast<practice::KeyIndex>(index / practice::KeyCount),
          static_cast<practice::KeyIndex>(index % practice::KeyCount), n.bytes)
          .size();
  return n;
}

void FindKeyTables(const records::KeyReader& reader,
                   std::optional<double> medianMs, std::uint16_t width,
                   console::Language language, KeyTables& tables) {
  tables.language = language;
  tables.width = width;
  FindWeakest(reader, medianMs, tables);
  FindFocused(reader, tables);
  // The columns come last, since their widths depend on the language and on the entries found
  // above.
  for (std::uint8_t table = 0; table < tables.columns.size(); ++table) {
    tables.columns[table] = ColumnsOf(tables, table, width);
  }
}

void TableHead(const KeyTables& tables, std::uint8_t table, ChartLine& line) {
  constexpr std::array<console::DialogueText, TableValues> Heads = {
      msg::KeysHeadHits, msg::KeysHeadMissRate, msg::KeysHeadMean,
      msg::KeysHeadCost};
  const TableColumns& c = tables.columns[table];
  Blanks(line, TableIndent);
  Label(line, Text(tables.language, msg::KeysHeadKey));
  // The name column is at least as wide as its head, so this difference cannot go below 0.
  Blanks(line, c.name - Text(tables.language, msg::KeysHeadKey).size());
  for (std::size_t v = 0; v < c.valuesShown; ++v) {
    Blanks(line, ColumnGap);
    RightAligned(line, c.values[v], Text(tables.language, Heads[v]));
  }
}

void TableRow(const KeyTables& tables, std::uint8_t table, std::uint8_t row,
              ChartLine& line) {
  const TableColumns& c = tables.columns[table];
  // row must be below the count of that table's entries; the span does not check it.
  const ShownEntry& e = TableEntries(tables, table)[row];
  const PairName name = EntryName(table, e.index);
  Blanks(line, TableIndent);
  Label(line, name.View());
  Blanks(line, c.name - name.length);
  const Values v = ValuesOf(tables, e);
  // Only the columns that fitted are written, the same number as in the head, so heads and values
  // stay in line.
  for (std::size_t k = 0; k < c.valuesShown; ++k) {
    Blanks(line, ColumnGap);
    RightAligned(line, c.values[k], v.text[k].View(), v.unit[k]);
  }
}

void RecentRow(const KeyTables& tables, std::uint8_t row, ChartLine& line) {
  const ShownEntry& e = tables.weakChars[row];
  const std::string_view name =
      practice::KeyName(static_cast<practice::KeyIndex>(e.index));
  Blanks(line, TableIndent);
  Label(line, name);
  // The name column of the characters' table is reused, which is wide enough because these rows
  // show the same characters.
  Blanks(line, tables.columns[0].name - name.size() + ColumnGap);
  MeanOrNone(line, tables.earlier[row]);
  Label(line, Text(tables.language, msg::KeysArrow));
  MeanOrNone(line, tables.recent[row]);
}

// A focus character's figures, first -> latest; without the miss rates
// when they would not fit the width.
void FocusRow(const KeyTables& tables, std::uint8_t row, ChartLine& line) {
  const FocusedKey& k = tables.focused[row];
  const std::string_view name = practice::KeyName(k.key);
  const FocusFigure first = FigureOf(k.first);
  const FocusFigure latest = FigureOf(k.latest);
  const std::size_t lead = TableIndent + tables.focusedName + ColumnGap;
  // The row is measured with both miss rates, and they are shown or dropped together, so the two
  // sides of the arrow keep the same form. Without them the row is not measured again.
  const bool missRate = lead + FigureWidth(tables, first, true) +
                            Text(tables.language, msg::KeysArrow).size() +
                            FigureWidth(tables, latest, true) <=
                        tables.width;
  Blanks(line, TableIndent);
  Label(line, name);
  Blanks(line, tables.focusedName - name.size() + ColumnGap);
  PutFigure(tables, first, missRate, line);
  Label(line, Text(tables.language, msg::KeysArrow));
  PutFigure(tables, latest, missRate, line);
}

void WrongRow(const KeyTables& tables, std::uint8_t row, ChartLine& line) {
  const ShownEntry& e = tables.wrong[row];
  // The room must outlive the name written from it below, so it is a local of the whole function.
  std::array<char, practice::TypedNameSize> room{};
  Blanks(line, TableIndent);
  Label(line, practice::KeyName(
                  static_cast<practice::KeyIndex>(e.index / ByteValues)));
  Label(line, Text(tables.language, msg::KeysArrow));
  Label(line, practice::ShownTypedName(
                  static_cast<std::uint8_t>(e.index % ByteValues), room));
  Label(line, ": ");
  Label(line, CountText(e.counts.hits).View());
  Label(line, Text(tables.language, msg::HistoryTimes));
}

}  // namespace views
