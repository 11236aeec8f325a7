// practice/key_stats.hpp: what each key costs the learner: the counts of a
// practice's characters, pairs and wrong keys, and how weak a key is.
//
// The cursor of a practice waits on one character until its right key
// comes, so the time from the cursor reaching a character to that key, and
// every wrong key typed meanwhile, belong to that character alone.  The step
// of the practice (practice/typing) counts them here as the keys come, in
// fixed tables: nothing is allocated, nothing is asked of the system.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "practice/key_times.hpp"

namespace practice {

// The characters of the practice text, by index: 1..26 the small letters,
// 27..52 the capitals, then space, apostrophe, period and the Enter that
// closes a line; then the other printable ASCII characters, in their
// order, which the whole keyboard's lines hold (--all-keys): from "!" to
// "~", the digits and every symbol.  As the character before another, 0 is
// the line's start; as a character, 0 is none of them.
using KeyIndex = std::uint8_t;
inline constexpr KeyIndex LineStart = 0;
inline constexpr KeyIndex FirstSmall = 1;
inline constexpr KeyIndex FirstCapital = 27;
inline constexpr KeyIndex SpaceKey = 53;
inline constexpr KeyIndex ApostropheKey = 54;
inline constexpr KeyIndex PeriodKey = 55;
inline constexpr KeyIndex EnterKey = 56;
inline constexpr KeyIndex FirstSymbol = 57;
// The printable characters from 21h to 7Eh that are neither letters nor
// the apostrophe nor the period.
inline constexpr std::size_t SymbolCount = 0x7E - 0x21 + 1 - 2 * 26 - 2;
inline constexpr std::size_t KeyCount = FirstSymbol + SymbolCount;  // 0 too
static_assert(FirstCapital - FirstSmall == 26 && SpaceKey - FirstCapital == 26);

// The index of each byte of the practice text (0Dh for Enter); 0 for any
// other.
inline constexpr std::array<KeyIndex, 256> KeyIndices = [] {
  std::array<KeyIndex, 256> table{};
  for (int c = 0; c < 26; ++c) {
    table[static_cast<std::size_t>('a' + c)] =
        static_cast<KeyIndex>(FirstSmall + c);
    table[static_cast<std::size_t>('A' + c)] =
        static_cast<KeyIndex>(FirstCapital + c);
  }
  table[' '] = SpaceKey;
  table['\''] = ApostropheKey;
  table['.'] = PeriodKey;
  table[0x0D] = EnterKey;
  KeyIndex next = FirstSymbol;
  for (std::size_t c = 0x21; c <= 0x7E; ++c) {
    if (table[c] == 0) table[c] = next++;
  }
  return table;
}();
[[nodiscard]] constexpr KeyIndex KeyIndexOf(std::uint8_t ch) {
  return KeyIndices[ch];
}
// The byte that types a key (1..KeyCount - 1).
[[nodiscard]] std::uint8_t CharOfKey(KeyIndex key);
// The name of a key in the key file and the views: the character itself,
// "space" and "enter", "start" for the line's start (0), and a word for
// each character that the key file's fields are made with ("comma",
// "equals", "colon", "slash", "plus", "greater").
[[nodiscard]] std::string_view KeyName(KeyIndex key);
// The name of a pair, in the key file, the views and the focus line: the
// name of the key before, PairJoin, then the due key's ("t+h", "space+o"),
// written into room; returns it, a view of room.
inline constexpr char PairJoin = '+';
inline constexpr std::size_t LongestKeyName = 7;  // "greater"
inline constexpr std::size_t PairNameSize = 2 * LongestKeyName + 1;
[[nodiscard]] std::string_view PairName(KeyIndex before, KeyIndex due,
                                        std::span<char, PairNameSize> room);
// The key that a name names, as KeyName names it ("start" the line's
// start); nothing for any other text.
[[nodiscard]] std::optional<KeyIndex> KeyOfName(std::string_view name);
// The name of any byte typed in place of a key: the name of a letter,
// space, apostrophe, period or Enter, a printable ASCII character that no
// field of the key file uses as itself, else "0x" and two small hex digits
// ("0x00", "0x1b", "0x2c" for a comma).  Written into room when it is none
// of the fixed names.
inline constexpr std::size_t TypedNameSize = 4;
[[nodiscard]] std::string_view TypedKeyName(
    std::uint8_t typed, std::span<char, TypedNameSize> room);
// The name of a typed byte as a view shows it to the learner: as
// TypedKeyName, but every printable ASCII character as itself, the marks of
// the key file's fields too ("," rather than "0x2c").
[[nodiscard]] std::string_view ShownTypedName(
    std::uint8_t typed, std::span<char, TypedNameSize> room);
// The byte a typed name names, the inverse of TypedKeyName; nothing for a
// text that is no typed name.
[[nodiscard]] std::optional<std::uint8_t> TypedKeyOfName(std::string_view name);

// An interval longer than this is a pause, not typing: its key counts as a
// hit, its time does not.
inline constexpr std::uint64_t MaxIntervalMs = 10000;

// The counts of one character, or of one pair, in one practice of at most
// 10 lines of 128 keys.
struct KeyCounts {
  std::uint16_t hits = 0;    // right keys
  std::uint16_t misses = 0;  // wrong keys while it was due; saturates
  std::uint16_t slow = 0;    // hits after a pause, whose time is not in ms
  std::uint32_t ms = 0;      // to the right keys, the pauses' left out
};

// The pairs of a practice, of the character before (LineStart at a line's
// first) and the character due, on as few pages as they take: a practice
// meets a few hundred of the table's 9,409.  Zero-initialised: none met.
struct PairTable {
  // [before][due]: 0 until the pair is met, then 1 + the place of its
  // counts.
  std::array<std::array<std::uint16_t, KeyCount>, KeyCount> slot{};
  // In the order met: one pair for each key of the practice at most.
  std::array<KeyCounts, MaxPracticeKeys> counts{};
  std::uint16_t met = 0;
};

// The counts of the pair (before, due): all 0 for a pair not met.
[[nodiscard]] const KeyCounts& PairCounts(const PairTable& pairs,
                                          KeyIndex before, KeyIndex due);
// The counts of the pair (before, due), met now if it was not; none once
// the table holds as many pairs as it can.
[[nodiscard]] KeyCounts* MeetPair(PairTable& pairs, KeyIndex before,
                                  KeyIndex due);

// Every key of a practice.  Zero-initialised: nothing typed.
struct PracticeKeys {
  // A character's own counts are its pairs' sums.
  PairTable pairs;
  // [due][typed]: each wrong key by the character due; saturates.
  std::array<std::array<std::uint16_t, 256>, KeyCount> wrong{};
  // [due]: the sum of the squares of its timed intervals, in ms squared,
  // which tells how widely they spread.
  std::array<std::uint64_t, KeyCount> squares{};
  // The time of the lines from their showing to their Enter, in ms, the
  // time stopped left out.
  std::uint64_t practiceMs = 0;
  // Every right key's time, in the order typed.
  KeyTimes times;
};

// The right key of due (after before), intervalMs after the cursor came to
// it.  Nothing for a due of 0, nor once its hits are 65535.
void CountRightKey(PracticeKeys& keys, KeyIndex before, KeyIndex due,
                   std::uint64_t intervalMs);
// A wrong key, typed, while due (after before) was due.  Nothing for a due
// of 0.
void CountWrongKey(PracticeKeys& keys, KeyIndex before, KeyIndex due,
                   std::uint8_t typed);

// Keeps item among the first kept.size() by before, in kept[0..count),
// which it keeps in that order: the most that count of many.
template <typename T, std::size_t N, typename Before>
void KeepFirst(std::array<T, N>& kept, std::size_t& count, const T& item,
               Before before) {
  if (count == N && !before(item, kept.back())) return;
  if (count < N) ++count;
  const auto end = kept.begin() + static_cast<std::ptrdiff_t>(count - 1);
  const auto at = std::upper_bound(kept.begin(), end, item, before);
  std::move_backward(at, end, end + 1);
  *at = item;
}

// Counts summed over practices: of 64 bits, which no file's sums outgrow.
struct KeyTotals {
  std::uint64_t hits = 0;
  std::uint64_t misses = 0;
  std::uint64_t slow = 0;
  std::uint64_t ms = 0;
  // Of the timed hits whose spread is known (those of a key line that
  // holds their squares): how many, their time in ms, and the sum of the
  // squares of their intervals in SquareUnit (100 ms squared).
  std::uint64_t spreadHits = 0;
  std::uint64_t spreadMs = 0;
  std::uint64_t squares = 0;
};
inline constexpr std::uint64_t SquareUnit = 100;
void AddCounts(KeyTotals& to, const KeyTotals& from);
// The hits whose time counts: those after no pause.
[[nodiscard]] std::uint64_t TimedHits(const KeyTotals& t);
// The counts of character due in a practice: its pairs' sums.
[[nodiscard]] KeyTotals CharTotals(const PracticeKeys& keys, KeyIndex due);

// A key is judged once it has this many timed hits.  A typist's intervals
// vary by about half their mean from key to key, so the mean of 20 is
// within about a tenth of the true one, near enough to tell a key half
// again slower than the median; and a miss rate is then told in steps of
// 5 %.  A practice of common English brings 20 of its commoner letters.
inline constexpr std::uint64_t MinHitsToJudge = 20;

// The mean time of the timed hits in ms; nothing when there are none.
[[nodiscard]] std::optional<double> MeanMs(const KeyTotals& t);
// What a judged key costs, in ms: its mean time made longer by a tenth for
// each percent of misses per hit, as the score counts a percent of misses
// as a tenth of the speed.  Nothing for a key not judged.
[[nodiscard]] std::optional<double> CostMs(const KeyTotals& t);
// The median of the costs of the judged characters among chars, in ms (of
// an even count, the mean of the middle two); nothing when no character is
// judged.
[[nodiscard]] std::optional<double> MedianCostMs(
    std::span<const KeyTotals> chars);
// How weak a key is: its cost against medianCostMs.  1 is the median
// key's, so that half the judged characters are at most 1 and half at
// least; 0.8 is a key a fifth cheaper, 1.25 a quarter dearer.  Nothing for
// a key not judged, or a median of 0.
[[nodiscard]] std::optional<double> Weakness(const KeyTotals& t,
                                             double medianCostMs);

}  // namespace practice
