// views/key_csv.cpp: the key file's counts as CSV.
#include "views/key_csv.hpp"

#include <array>
#include <cstring>

#include "views/key_tables.hpp"
#include "views/view_numbers.hpp"

namespace views {

namespace {

void PutCsvCell(char*& at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  at += text.size();
}

// text as one cell, quoted as CSV quotes a cell that holds a comma or a
// quote: between quotes, each of its quotes doubled.
void PutCsvText(char*& at, std::string_view text) {
  if (text.find_first_of(",\"") == std::string_view::npos) {
    PutCsvCell(at, text);
    return;
  }
  *at++ = '"';
  for (const char c : text) {
    if (c == '"') *at++ = '"';
    *at++ = c;
  }
  *at++ = '"';
}

// A character's name in the CSV: the whole keyboard's characters by
// themselves (a comma as ","), the others as in the key file.
std::string_view CsvCharName(practice::KeyIndex key, std::span<char, 1> room) {
  if (key < practice::FirstSymbol) return practice::KeyName(key);
  room[0] = static_cast<char>(practice::CharOfKey(key));
  return {room.data(), 1};
}

}  // namespace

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
  std::array<char, 1> room{};
  PutCsvText(at, isChar
                     ? CsvCharName(static_cast<practice::KeyIndex>(entry), room)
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
