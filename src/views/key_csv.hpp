// views/key_csv.hpp: the key file's counts as CSV, for spreadsheets and
// plotting tools.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "practice/key_stats.hpp"
#include "records/key_reader.hpp"

namespace views {

// The CSV form of the counts summed over every practice: ASCII, a header,
// then one row per character and one per pair with counts, lines ended by
// CR LF.  key is the key's name (KeyName; the characters of the whole
// keyboard by themselves, "," and "\"" included), a pair's two names joined
// by "+" ("t+h", "start+T"), a cell with a comma or a quote quoted as CSV
// says (",", """", "a+"""); mean_ms the mean time of the timed hits,
// rounded to the millisecond, empty when there are none.
inline constexpr std::string_view KeyCsvHeader =
    "kind,key,hits,misses,mean_ms\r\n";
inline constexpr std::size_t KeyCsvRowSize = 80;
// The rows: entry 1..KeyCount-1 the characters, then the pairs in the
// order (before, due).
inline constexpr std::size_t KeyCsvEntries =
    practice::KeyCount + practice::KeyCount * practice::KeyCount;
// Writes the row of entry into out; returns its length, 0 for an entry
// without counts.
[[nodiscard]] std::size_t KeyCsvRow(const records::KeyReader& reader,
                                    std::size_t entry,
                                    std::span<char, KeyCsvRowSize> out);

}  // namespace views
