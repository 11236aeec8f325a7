// views/key_tables.hpp: the tables of the keys' view: the weakest
// characters and pairs with their hits, miss rate, mean time and cost; the
// mean time of the weakest characters in the latest practices against all
// before; for the characters that practices made with focus favoured,
// their mean time and miss rate in the first of those practices and in the
// latest; and the most frequent wrong keys.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/language.hpp"
#include "practice/key_stats.hpp"
#include "records/key_reader.hpp"
#include "views/chart_line.hpp"

namespace views {

// The weakest characters and pairs shown, and the wrong keys.
inline constexpr std::size_t ShownEntries = 10;

// The columns of a table of the weakest: the key's name, then hits, miss
// rate, mean time and cost, as many as the width holds.
inline constexpr std::size_t TableValues = 4;
struct TableColumns {
  std::uint16_t name = 0;  // the widest name, or its head
  std::array<std::uint16_t, TableValues> values{};
  std::uint8_t valuesShown = 0;
};

// One entry shown: a character, a pair (before * KeyCount + due) or a
// wrong key (due * 256 + typed), with its counts and cost.
struct ShownEntry {
  std::uint16_t index = 0;
  practice::KeyTotals counts;
  double weakness = 0;
};

// A character that practices made with focus favoured: how many did, and
// its counts in the first of them and in the latest.
struct FocusedKey {
  practice::KeyIndex key = 0;
  std::uint64_t practices = 0;
  practice::KeyTotals first;
  practice::KeyTotals latest;
};

struct KeyTables {
  console::Language language = console::Language::Source;  // of its texts
  std::uint16_t width = 0;  // the columns the rows keep to
  std::array<ShownEntry, ShownEntries> weakChars{};
  std::array<ShownEntry, ShownEntries> weakPairs{};
  std::array<ShownEntry, ShownEntries> wrong{};
  // The weakest characters' counts in the latest practices, and before.
  std::array<practice::KeyTotals, ShownEntries> recent{};
  std::array<practice::KeyTotals, ShownEntries> earlier{};
  std::size_t weakCharCount = 0;
  std::size_t weakPairCount = 0;
  std::size_t wrongCount = 0;
  // The characters favoured by focus practices, the most often favoured
  // first, and the widest of their names.
  std::array<FocusedKey, ShownEntries> focused{};
  std::size_t focusedCount = 0;
  std::uint16_t focusedName = 0;
  std::uint64_t focusPractices = 0;
  std::array<TableColumns, 2> columns{};  // the characters', the pairs'
};

// Finds in reader the tables to show, judged against medianMs (none judges
// no key), for rows of width columns with texts in language, into tables.
void FindKeyTables(const records::KeyReader& reader,
                   std::optional<double> medianMs, std::uint16_t width,
                   console::Language language, KeyTables& tables);

// The rows, each into line: the head of table 0 (the characters') or 1
// (the pairs'), a row of one, and the row-th of the recent times, of the
// focus characters and of the wrong keys.
void TableHead(const KeyTables& tables, std::uint8_t table, ChartLine& line);
void TableRow(const KeyTables& tables, std::uint8_t table, std::uint8_t row,
              ChartLine& line);
void RecentRow(const KeyTables& tables, std::uint8_t row, ChartLine& line);
void FocusRow(const KeyTables& tables, std::uint8_t row, ChartLine& line);
void WrongRow(const KeyTables& tables, std::uint8_t row, ChartLine& line);
// The columns a row is indented by.
inline constexpr std::uint16_t TableIndent = 2;

// The mean time of t's timed hits, rounded to the millisecond; none
// without any.
[[nodiscard]] std::optional<std::uint64_t> RoundedMeanMs(
    const practice::KeyTotals& t);
// A pair's name (before * KeyCount + due), "t+h" or "start+T".
struct PairName {
  std::array<char, practice::PairNameSize> bytes{};
  std::size_t length = 0;
  [[nodiscard]] std::string_view View() const { return {bytes.data(), length}; }
};
[[nodiscard]] PairName PairNameOf(std::uint16_t index);

}  // namespace views
