// practice/key_stats.cpp: what each key costs the learner.
#include "practice/key_stats.hpp"

#include <algorithm>
#include <cassert>

#include "console/formatting.hpp"
#include "console/keys.hpp"

namespace practice {

namespace {

constexpr std::uint16_t MaxCount = 0xFFFF;
constexpr std::uint8_t Space = ' ';

// Inverts KeyIndices while compiling: the byte that maps to a key is stored at that key's index.
// Index 0 means a byte without a key, so it is skipped and KeyChars[0] stays 0. Should two bytes
// share a key, the higher one would be kept.
constexpr std::array<std::uint8_t, KeyCount> KeyChars = [] {
  std::array<std::uint8_t, KeyCount> table{};
  for (std::size_t b = 0; b < KeyIndices.size(); ++b) {
    if (KeyIndices[b] != 0) table[KeyIndices[b]] = static_cast<std::uint8_t>(b);
  }
  return table;
}();

// Every printable character: a key named by itself is one byte of this.
constexpr std::string_view Printable =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
    "abcdefghijklmnopqrstuvwxyz{|}~";
static_assert(Printable.size() == 0x7F - 0x20);
constexpr std::string_view StartName = "start";
constexpr std::string_view SpaceName = "space";
constexpr std::string_view EnterName = "enter";
// The words of the keys whose characters the key file's fields use.
struct Word {
  char key;
  std::string_view name;
};
constexpr Word Words[] = {{',', "comma"}, {'=', "equals"}, {':', "colon"},
                          {'/', "slash"}, {'+', "plus"},   {'>', "greater"}};

// The loop names each key by its own character: for 'A', 0x41 - 0x20 is 33, the place of "A" in
// Printable. The words must come after it, since they replace the marks it has just written. The
// views point at string literals, so they stay valid for the whole run.
constexpr std::array<std::string_view, KeyCount> KeyNames = [] {
  std::array<std::string_view, KeyCount> names{};
  for (std::size_t c = 0x21; c <= 0x7E; ++c) {
    names[KeyIndices[c]] = Printable.substr(c - 0x20, 1);
  }
  for (const Word& w : Words) {
    names[KeyIndices[static_cast<std::uint8_t>(w.key)]] = w.name;
  }
  names[LineStart] = StartName;
  names[SpaceKey] = SpaceName;
  names[EnterKey] = EnterName;
  return names;
}();
static_assert(std::all_of(KeyNames.begin(), KeyNames.end(),
                          [](std::string_view name) {
                            return !name.empty() &&
                                   name.size() <= LongestKeyName;
                          }),
              "every key has a name, and a pair's name fits PairNameSize");

// The characters the key file's fields are made with, which a typed key's
// name never is: the blank between fields, the "=" of a field, the "," and
// ":" of a list, the "/" between counts and the "+" and ">" of pairs and
// wrong keys.  A typed key of these bytes is named by its hex digits.
constexpr std::string_view FieldMarks = " =,:/+>";
constexpr std::string_view HexLead = "0x";
constexpr unsigned HexBase = 16;
constexpr std::size_t HexDigits = 2;
constexpr std::uint8_t FirstPrintable = 0x21;
constexpr std::uint8_t LastPrintable = 0x7E;

// The sum is taken in 32 bits so that 65535 + 1 is seen as 65536 and held at 65535, where 16 bits
// would wrap to 0.
constexpr std::uint16_t AddSaturating(std::uint16_t a, std::uint16_t b) {
  const std::uint32_t sum = std::uint32_t{a} + b;
  return sum > MaxCount ? MaxCount : static_cast<std::uint16_t>(sum);
}

// Only lowercase digits count; "A" to "F" give -1 like any other character that is no digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The byte itself, in room, when it is printable ASCII and, with
// marksToo false, none of the key file's field marks.
std::optional<std::string_view> AsItself(std::uint8_t typed, bool marksToo,
                                         std::span<char, TypedNameSize> room) {
  // The blank, 0x20, lies below FirstPrintable, so it is refused here even with marksToo true.
  if (typed < FirstPrintable || typed > LastPrintable) return std::nullopt;
  if (!marksToo &&
      FieldMarks.find(static_cast<char>(typed)) != std::string_view::npos) {
    return std::nullopt;
  }
  room[0] = static_cast<char>(typed);
  return std::string_view(room.data(), 1);
}

}  // namespace

std::uint8_t CharOfKey(KeyIndex key) {
  assert(key > 0 && key < KeyCount);
  return KeyChars[key];
}

std::string_view KeyName(KeyIndex key) {
  assert(key < KeyCount);
  return KeyNames[key];
}

// The result views room, so it is good only as long as room is and until room is written again.
std::string_view PairName(KeyIndex before, KeyIndex due,
                          std::span<char, PairNameSize> room) {
  const std::string_view first = KeyName(before);
  const std::string_view second = KeyName(due);
  auto end = std::copy(first.begin(), first.end(), room.begin());
  *end++ = PairJoin;
  end = std::copy(second.begin(), second.end(), end);
  return {room.data(), static_cast<std::size_t>(end - room.begin())};
}

// An index found by name, the inverse of KeyName. Thus "comma" is found by the search, but "," is
// not a name: it reaches the comma's key, whose name differs. An empty text matches nothing, as no
// key's name is empty.
std::optional<KeyIndex> KeyOfName(std::string_view name) {
  if (name.size() == 1) {
    // Most keys name themselves; a blank, a CR and the characters of the
    // fields have words.
    const KeyIndex key = KeyIndexOf(static_cast<std::uint8_t>(name[0]));
    if (key == LineStart || KeyNames[key] != name) return std::nullopt;
    return key;
  }
  const auto* found = std::find(KeyNames.begin(), KeyNames.end(), name);
  if (found == KeyNames.end()) return std::nullopt;
  return static_cast<KeyIndex>(found - KeyNames.begin());
}

// Differs from TypedKeyName only for field marks whose key is absent or from FirstSymbol on: they
// appear as themselves instead of as hex digits. TypedKeyOfName refuses such a mark, so this form
// is not one to be read back.
std::string_view ShownTypedName(std::uint8_t typed,
                                std::span<char, TypedNameSize> room) {
  if (const KeyIndex key = KeyIndexOf(typed); key == 0 || key >= FirstSymbol) {
    if (const auto itself = AsItself(typed, true, room)) return *itself;
  }
  return TypedKeyName(typed, room);
}

// The view returned is either a constant name or text in room, so a caller must keep room alive in
// both cases.
std::string_view TypedKeyName(std::uint8_t typed,
                              std::span<char, TypedNameSize> room) {
  // The keys of the letters' practice by their names; the others, as ever,
  // by themselves or by their digits.
  if (const KeyIndex key = KeyIndexOf(typed); key != 0 && key < FirstSymbol) {
    return KeyName(key);
  }
  if (const auto itself = AsItself(typed, false, room)) return *itself;
  std::copy(HexLead.begin(), HexLead.end(), room.begin());
  console::FixedDigits(typed, HexBase, '0',
                       room.subspan(HexLead.size(), HexDigits));
  return {room.data(), HexLead.size() + HexDigits};
}

// Reads the text by its shape first and then checks it by naming the byte again. For example,
// "0x41" gives 4 * 16 + 1 = 65, which is "A"; the names differ, so the text is refused.
std::optional<std::uint8_t> TypedKeyOfName(std::string_view name) {
  std::optional<std::uint8_t> typed;
  if (name.size() == 1) {
    typed = static_cast<std::uint8_t>(name[0]);
  } else if (name == SpaceName) {
    typed = Space;
  } else if (name == EnterName) {
    typed = console::key::Enter;
  } else if (name.size() == HexLead.size() + HexDigits &&
             name.starts_with(HexLead)) {
    const int high = HexValue(name[2]);
    const int low = HexValue(name[3]);
    if (high >= 0 && low >= 0) {
      typed = static_cast<std::uint8_t>(high * static_cast<int>(HexBase) + low);
    }
  }
  // Each byte has one name: any other text for it is none.
  std::array<char, TypedNameSize> room{};
  if (!typed || TypedKeyName(*typed, room) != name) return std::nullopt;
  return typed;
}

// Slots count from 1, and 0 marks a pair not met yet. Such a pair reads as shared zero counts, so
// looking it up takes no room in the table.
const KeyCounts& PairCounts(const PairTable& pairs, KeyIndex before,
                            KeyIndex due) {
  static constexpr KeyCounts None{};
  const std::uint16_t slot = pairs.slot[before][due];
  return slot == 0 ? None : pairs.counts[slot - 1U];
}

// Gives a pair its counts at the first meeting: the first pair gets slot 1 and so counts[0]. Null
// means that the table is full and this pair is new; pairs met before still get their counts, so
// callers must check.
KeyCounts* MeetPair(PairTable& pairs, KeyIndex before, KeyIndex due) {
  std::uint16_t& slot = pairs.slot[before][due];
  if (slot == 0) {
    if (pairs.met == pairs.counts.size()) return nullptr;
    slot = ++pairs.met;
  }
  return &pairs.counts[slot - 1U];
}

void CountRightKey(PracticeKeys& keys, KeyIndex before, KeyIndex due,
                   std::uint64_t intervalMs) {
  if (due == 0) return;
  KeyCounts* const c = MeetPair(keys.pairs, before, due);
  // Full: a time without its hit is none.
  if (c == nullptr || c->hits == MaxCount) return;
  ++c->hits;
  // A slow hit still counts as a hit, but its time goes into neither ms nor squares. That keeps ms
  // within (hits - slow) * MaxIntervalMs, the bound the key file's reader demands of each entry.
  if (intervalMs > MaxIntervalMs) {
    c->slow = AddSaturating(c->slow, 1);
  } else {
    c->ms += static_cast<std::uint32_t>(intervalMs);
    keys.squares[due] += intervalMs * intervalMs;
  }
}

void CountWrongKey(PracticeKeys& keys, KeyIndex before, KeyIndex due,
                   std::uint8_t typed) {
  if (due == 0) return;
  // A full table loses only the pair's miss; the wrong key itself is still counted below, by the
  // key due and the byte typed.
  if (KeyCounts* const c = MeetPair(keys.pairs, before, due)) {
    c->misses = AddSaturating(c->misses, 1);
  }
  keys.wrong[due][typed] = AddSaturating(keys.wrong[due][typed], 1);
}

// Each field is summed by hand, so a field new to KeyTotals needs its line here or sums will drop
// it.
void AddCounts(KeyTotals& to, const KeyTotals& from) {
  to.hits += from.hits;
  to.misses += from.misses;
  to.slow += from.slow;
  to.ms += from.ms;
  to.spreadHits += from.spreadHits;
  to.spreadMs += from.spreadMs;
  to.squares += from.squares;
}

std::uint64_t TimedHits(const KeyTotals& t) {
  // The min keeps the unsigned difference from wrapping: 2 hits with 3 slow give 0 timed hits.
  return t.hits - std::min(t.slow, t.hits);
}

// Sums the key due over every key before it, index 0 included. Squares are kept per key and not
// per pair, so they are not part of this result.
KeyTotals CharTotals(const PracticeKeys& keys, KeyIndex due) {
  KeyTotals t;
  for (KeyIndex before = 0; before < KeyCount; ++before) {
    const KeyCounts& c = PairCounts(keys.pairs, before, due);
    AddCounts(t,
              {.hits = c.hits, .misses = c.misses, .slow = c.slow, .ms = c.ms});
  }
  return t;
}

// The mean is over timed hits alone: 10 hits, 2 of them slow, with 1600 ms give 1600 / 8 = 200 ms.
std::optional<double> MeanMs(const KeyTotals& t) {
  if (TimedHits(t) == 0) return std::nullopt;
  return static_cast<double>(t.ms) / static_cast<double>(TimedHits(t));
}

std::optional<double> CostMs(const KeyTotals& t) {
  constexpr double TenthPerPercent = 10.0;
  if (TimedHits(t) < MinHitsToJudge) return std::nullopt;
  const double missRate =
      static_cast<double>(t.misses) / static_cast<double>(t.hits);
  // Each percent of misses adds a tenth to the mean: 20 hits with 2 misses are 10 percent, so a
  // mean of 300 ms costs 600. Reading MeanMs unchecked relies on MinHitsToJudge being at least 1.
  return *MeanMs(t) * (1.0 + TenthPerPercent * missRate);
}

std::optional<double> MedianCostMs(std::span<const KeyTotals> chars) {
  std::array<double, KeyCount> means{};
  std::size_t n = 0;
  for (const KeyTotals& t : chars) {
    const std::optional<double> cost = CostMs(t);
    // Keys with too few timed hits have no cost and do not weigh on the median; costs beyond
    // KeyCount of them are left out.
    if (!cost || n == means.size()) continue;
    means[n++] = *cost;
  }
  if (n == 0) return std::nullopt;
  const auto begin = means.begin();
  const auto middle = begin + static_cast<std::ptrdiff_t>(n / 2);
  // Only the middle is put in its place, with nothing greater before it. For 100, 400, 200 and
  // 300, the middle is 300 and the greatest before it 200, so the median is 250.
  std::nth_element(begin, middle, begin + static_cast<std::ptrdiff_t>(n));
  if (n % 2 == 1) return *middle;
  const double below = *std::max_element(begin, middle);
  return (below + *middle) / 2;
}

std::optional<double> Weakness(const KeyTotals& t, double medianCostMs) {
  const std::optional<double> cost = CostMs(t);
  // 1 is a key of median cost and 2 one that costs twice that. A median of 0 or less gives no
  // result, which also avoids dividing by zero.
  if (!cost || medianCostMs <= 0) return std::nullopt;
  return *cost / medianCostMs;
}

}  // namespace practice
