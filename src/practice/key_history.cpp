// practice/key_history.cpp: the key file read back.
#include "practice/key_history.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "practice/history.hpp"

namespace practice {

namespace {

constexpr std::uint8_t Cr = 0x0D;
constexpr std::uint8_t Lf = 0x0A;
constexpr std::uint8_t EndOfFileMark = 0x1A;
constexpr std::uint64_t MaxCount = 0xFFFFFFFF;  // of an entry
constexpr std::size_t MaxCountDigits = 10;
// A practice of more than 49 days is none.
constexpr std::uint64_t MaxPracticeMs = 0xFFFFFFFF;
constexpr std::size_t MaxVersionDigits = 9;
constexpr std::size_t WrongRow = 256;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number of at most maxDigits digits and no leading zero, the
// whole of text.
std::optional<std::uint64_t> Number(std::string_view text,
                                    std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits ||
      (text.size() > 1 && text[0] == '0')) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// The part of text up to the first sep, and text moved past it (empty when
// there is none).
std::string_view Cut(std::string_view& text, char sep) {
  const std::size_t at = text.find(sep);
  const std::string_view part = text.substr(0, at);
  text =
      at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
  return part;
}

// The parts of a text apart by sep, in turn: "a,b," is "a", "b" and "".
struct Parts {
  std::string_view rest;
  char sep;
  bool done = false;
  std::optional<std::string_view> Next() {
    if (done) return std::nullopt;
    const std::size_t at = rest.find(sep);
    done = at == std::string_view::npos;
    const std::string_view part = rest.substr(0, at);
    rest = done ? std::string_view() : rest.substr(at + 1);
    return part;
  }
};

// "HITS/MISSES/MS", then "/SLOW" and perhaps counts of a later version.
std::optional<KeyTotals> Counts(std::string_view text) {
  constexpr std::size_t Required = 3;
  KeyTotals t;
  const std::array<std::uint64_t*, 4> fields = {&t.hits, &t.misses, &t.ms,
                                                &t.slow};
  std::size_t read = 0;
  Parts parts{.rest = text, .sep = CountSeparator};
  while (const std::optional<std::string_view> part = parts.Next()) {
    const std::optional<std::uint64_t> n = Number(*part, MaxCountDigits);
    if (!n || *n > MaxCount) return std::nullopt;
    if (read < fields.size()) *fields[read] = *n;
    ++read;
  }
  // Each timed hit took MaxIntervalMs at most.
  if (read < Required || t.slow > t.hits ||
      t.ms > (t.hits - t.slow) * MaxIntervalMs) {
    return std::nullopt;
  }
  return t;
}

// "YYYY-MM-DDTHH:MM:SS" of a real date and time, as minutes since 1980.
std::optional<std::uint32_t> DateTimeField(std::string_view text) {
  constexpr std::string_view Form = "dddd-dd-ddTdd:dd:dd";
  static_assert(Form.size() == KeyDateTimeSize);
  if (text.size() != Form.size()) return std::nullopt;
  for (std::size_t i = 0; i < Form.size(); ++i) {
    if (Form[i] == 'd' ? !IsDigit(text[i]) : text[i] != Form[i]) {
      return std::nullopt;
    }
  }
  // The digits of the field at i of n places.
  const auto at = [text](std::size_t i, std::size_t n) {
    int value = 0;
    for (const char c : text.substr(i, n)) value = value * 10 + (c - '0');
    return value;
  };
  constexpr int MaxSecond = 60;  // a leap second
  if (at(17, 2) > MaxSecond) return std::nullopt;
  return MinuteOf(at(0, 4), at(5, 2), at(8, 2), at(11, 2), at(14, 2));
}

// The entries of one list of the line: each a name that name reads into an
// index, then ":" and what counts reads, apart by ",".  False when an entry
// is none, or there are more than out holds.
template <typename ReadName, typename ReadCounts>
bool Entries(std::string_view list, std::span<KeyEntry> out, std::size_t& count,
             ReadName name, ReadCounts counts) {
  count = 0;
  if (list.empty()) return true;
  Parts entries{.rest = list, .sep = EntrySeparator};
  while (std::optional<std::string_view> entry = entries.Next()) {
    const std::string_view named = Cut(*entry, CountsLead);
    const std::optional<std::uint16_t> index = name(named);
    const std::optional<KeyTotals> c = counts(*entry);
    if (!index || !c || count == out.size()) return false;
    out[count++] = {.index = *index, .counts = *c};
  }
  return true;
}

std::optional<std::uint16_t> CharIndex(std::string_view name) {
  const std::optional<KeyIndex> key = KeyOfName(name);
  if (!key || *key == LineStart) return std::nullopt;
  return *key;
}

std::optional<std::uint16_t> PairIndex(std::string_view name) {
  const std::optional<KeyIndex> before = KeyOfName(Cut(name, PairJoin));
  const std::optional<std::uint16_t> due = CharIndex(name);
  if (!before || !due) return std::nullopt;
  return static_cast<std::uint16_t>(*before * KeyCount + *due);
}

std::optional<std::uint16_t> WrongIndex(std::string_view name) {
  const std::optional<std::uint16_t> due = CharIndex(Cut(name, WrongJoin));
  const std::optional<std::uint8_t> typed = TypedKeyOfName(name);
  if (!due || !typed) return std::nullopt;
  return static_cast<std::uint16_t>(*due * WrongRow + *typed);
}

std::optional<KeyTotals> WrongCount(std::string_view text) {
  const std::optional<std::uint64_t> n = Number(text, MaxCountDigits);
  if (!n || *n > MaxCount) return std::nullopt;
  return KeyTotals{.hits = *n};
}

// The format's first line: "# pnt keys " and its version.
bool IsHeader(std::string_view line) {
  return line.starts_with(KeyFileFormat) &&
         Number(line.substr(KeyFileFormat.size()), MaxVersionDigits)
             .has_value();
}

// What one line of a practice holds, its entries in the reader's line
// lists.
struct PracticeLine {
  std::uint32_t minute = 0;
  std::uint64_t ms = 0;
  std::size_t chars = 0;
  std::size_t pairs = 0;
  std::size_t wrong = 0;
};

// Reads the fields of a practice's line; false when it is none.
bool ReadPracticeLine(KeyReader& reader, std::string_view text,
                      PracticeLine& p) {
  Parts fields{.rest = text, .sep = FieldSeparator};
  const std::optional<std::uint32_t> minute = DateTimeField(*fields.Next());
  if (!minute) return false;
  p.minute = *minute;
  bool msSeen = false;
  bool modeSeen = false;
  bool charsSeen = false;
  bool pairsSeen = false;
  bool wrongSeen = false;
  const auto once = [](bool& seen) { return !std::exchange(seen, true); };
  while (std::optional<std::string_view> value = fields.Next()) {
    const std::size_t end = value->find(NameEnd);
    if (end == 0 || end == std::string_view::npos) return false;
    const std::string_view name = value->substr(0, end);
    value->remove_prefix(end + 1);
    bool ok = true;
    if (name == MsField) {
      const std::optional<std::uint64_t> ms = Number(*value, MaxCountDigits);
      ok = once(msSeen) && ms && *ms <= MaxPracticeMs;
      p.ms = ms.value_or(0);
    } else if (name == ModeField) {
      ok = once(modeSeen) && !value->empty();
    } else if (name == CharsField) {
      ok = once(charsSeen) &&
           Entries(*value, reader.lineChars, p.chars, CharIndex, Counts);
    } else if (name == PairsField) {
      ok = once(pairsSeen) &&
           Entries(*value, reader.linePairs, p.pairs, PairIndex, Counts);
    } else if (name == WrongField) {
      ok = once(wrongSeen) &&
           Entries(*value, reader.lineWrong, p.wrong, WrongIndex, WrongCount);
    }
    if (!ok) return false;
  }
  // Every field of the first version is there: a line cut short, though it
  // ended, lacks one.
  return msSeen && modeSeen && charsSeen && pairsSeen && wrongSeen;
}

void Keep(KeyReader& reader, const PracticeLine& p) {
  if (reader.practices == 0 || p.minute < reader.firstMinute) {
    reader.firstMinute = p.minute;
  }
  reader.lastMinute = std::max(reader.lastMinute, p.minute);
  const std::uint32_t day = p.minute / MinutesPerDay;
  if (day >= reader.weekFirstDay && day <= reader.weekLastDay) {
    reader.weekMs += p.ms;
  }
  auto& recent = reader.recent[reader.practices % RecentPractices];
  recent.fill({});
  ++reader.practices;
  reader.practiceMs += p.ms;
  for (const KeyEntry& e : std::span(reader.lineChars).first(p.chars)) {
    AddCounts(reader.chars[e.index], e.counts);
    AddCounts(recent[e.index], e.counts);
  }
  for (const KeyEntry& e : std::span(reader.linePairs).first(p.pairs)) {
    AddCounts(reader.pairs[e.index / KeyCount][e.index % KeyCount], e.counts);
  }
  for (const KeyEntry& e : std::span(reader.lineWrong).first(p.wrong)) {
    reader.wrong[e.index / WrongRow][e.index % WrongRow] += e.counts.hits;
  }
}

// Judges the line read, without its LF, and starts the next.  A practice's
// line counts only with its line end (ended): it is always written whole
// with it, so one without was cut short.
void EndLine(KeyReader& reader, bool ended) {
  std::size_t length = reader.lineLength;
  if (length > 0 && reader.line[length - 1] == Cr) --length;
  const std::string_view text(reinterpret_cast<const char*>(reader.line.data()),
                              length);
  PracticeLine p;
  if (reader.lineTooLong) {
    ++reader.skippedLines;
  } else if (ended && ReadPracticeLine(reader, text, p)) {
    Keep(reader, p);
  } else if (!IsHeader(text)) {
    ++reader.skippedLines;
  }
  reader.lineLength = 0;
  reader.lineTooLong = false;
}

// Adds count bytes of the current line (no LF among them).
void AddToLine(KeyReader& reader, const std::uint8_t* bytes,
               std::size_t count) {
  if (reader.lineTooLong || count == 0) return;
  if (count > reader.line.size() - reader.lineLength) {
    reader.lineTooLong = true;
    return;
  }
  std::memcpy(reader.line.data() + reader.lineLength, bytes, count);
  reader.lineLength += count;
}

}  // namespace

void FeedKeys(KeyReader& reader, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  if (reader.markHeld) {
    reader.markHeld = false;
    AddToLine(reader, &EndOfFileMark, 1);
  }
  if (bytes.back() == EndOfFileMark) {
    bytes = bytes.first(bytes.size() - 1);
    reader.markHeld = true;
  }
  while (!bytes.empty()) {
    const auto* lf = static_cast<const std::uint8_t*>(
        std::memchr(bytes.data(), Lf, bytes.size()));
    const std::size_t part = lf == nullptr
                                 ? bytes.size()
                                 : static_cast<std::size_t>(lf - bytes.data());
    AddToLine(reader, bytes.data(), part);
    if (lf == nullptr) return;
    EndLine(reader, true);
    bytes = bytes.subspan(part + 1);
  }
}

void FinishKeys(KeyReader& reader) {
  reader.markHeld = false;
  if (reader.lineLength > 0 || reader.lineTooLong) EndLine(reader, false);
}

KeyTotals RecentTotals(const KeyReader& reader, KeyIndex key) {
  KeyTotals t;
  const std::uint64_t kept =
      std::min<std::uint64_t>(reader.practices, RecentPractices);
  for (std::size_t slot = 0; slot < kept; ++slot) {
    AddCounts(t, reader.recent[slot][key]);
  }
  return t;
}

KeyTotals EarlierTotals(const KeyReader& reader, KeyIndex key) {
  const KeyTotals all = reader.chars[key];
  const KeyTotals recent = RecentTotals(reader, key);
  return {.hits = all.hits - recent.hits,
          .misses = all.misses - recent.misses,
          .slow = all.slow - recent.slow,
          .ms = all.ms - recent.ms};
}

}  // namespace practice
