// views/key_csv.cpp: the key file's counts as CSV.
#include "views/key_csv.hpp"

#include <cstring>

#include "views/key_tables.hpp"
#include "views/view_numbers.hpp"

namespace views {

namespace {

void PutCsvCell(char*& at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  at += text.size();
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
