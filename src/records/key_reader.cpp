// records/key_reader.cpp: the key file read back.
#include "records/key_reader.hpp"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "console/time_units.hpp"
#include "records/calendar.hpp"
#include "records/line_feed.hpp"

namespace records {

namespace {

constexpr std::uint8_t Cr = 0x0D;
constexpr std::uint64_t MaxCount = 0xFFFFFFFF;  // of an entry
constexpr std::size_t MaxCountDigits = 10;
// A practice of more than 49 days is none.
constexpr std::uint64_t MaxPracticeMs = 0xFFFFFFFF;
constexpr std::size_t MaxVersionDigits = 9;
// The figures' fields, in the order of PracticeFigures' sums, and the most
// each may be: a time of 32 bits, a consistency of 100, a count of keys, a
// practice's time.
constexpr std::array<std::string_view, 5> FigureFields = {
    MedianField, P90Field, ConsistencyField, HesitationsField, LostField};
constexpr std::array<std::uint64_t, 5> MaxFigure = {
    0xFFFFFFFF, 0xFFFFFFFF, 100, practice::MaxPracticeKeys, MaxPracticeMs};
constexpr std::size_t MaxFigureDigits = 10;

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
    if (done) {
      rest = {};
    } else {
      rest.remove_prefix(at + 1);
    }
    return part;
  }
};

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

// A value being read from its start, a byte at a time: the lists of a
// line, most of a key file, are read in one pass.  The byte at end is no
// digit: a field's value ends at a blank, or at the NUL that the reader
// puts after a line, so that a run of digits stops there by itself.
struct Scan {
  const char* at;
  const char* end;
  [[nodiscard]] bool Ended() const { return at == end; }
  // Moves past c when it comes next.
  bool Take(char c) {
    if (at == end || *at != c) return false;
    ++at;
    return true;
  }
  // The bytes up to stop, and past it; false when it does not come.
  bool UpTo(char stop, std::string_view& part) {
    const char* const from = at;
    while (at < end && *at != stop) ++at;
    part = std::string_view(from, static_cast<std::size_t>(at - from));
    return Take(stop);
  }
};

// Counts apart by "/", each a decimal number of at most MaxCountDigits
// digits, no leading zero, at most MaxCount, into counts as far as it
// holds them; how many there were, or 0 when one was none.
template <std::size_t N>
std::size_t ReadNumbers(Scan& s, std::array<std::uint64_t, N>& counts) {
  std::size_t read = 0;
  do {
    const char* const start = s.at;
    std::uint64_t v = 0;
    while (IsDigit(*s.at)) {  // the byte at s.end is none
      v = v * 10 + static_cast<std::uint64_t>(*s.at++ - '0');  // wraps: refused
    }
    const auto digits = static_cast<std::size_t>(s.at - start);
    if (digits == 0 || digits > MaxCountDigits ||
        (digits > 1 && *start == '0') || v > MaxCount) {
      return 0;
    }
    if (read < N) counts[read] = v;
    ++read;
  } while (s.Take(CountSeparator));
  return read;
}

// "HITS/MISSES/MS", then "/SLOW", "/SQUARES" and perhaps counts of a
// later version.
bool ReadCounts(Scan& s, practice::KeyTotals& t) {
  constexpr std::size_t Required = 3;
  constexpr std::size_t WithSquares = 5;
  std::array<std::uint64_t, WithSquares> n{};
  const std::size_t read = ReadNumbers(s, n);
  if (read < Required) return false;
  t = {.hits = n[0], .misses = n[1], .slow = n[3], .ms = n[2]};
  if (t.slow > t.hits) return false;
  const std::uint64_t timed = t.hits - t.slow;
  if (read >= WithSquares) {
    t.spreadHits = timed;
    t.spreadMs = t.ms;
    t.squares = n[4];
  }
  // Each timed hit took MaxIntervalMs at most.
  constexpr std::uint64_t MaxSquare =
      practice::MaxIntervalMs * practice::MaxIntervalMs / practice::SquareUnit;
  return t.ms <= timed * practice::MaxIntervalMs &&
         t.squares <= timed * MaxSquare;
}

// COUNT, one number.
bool ReadCount(Scan& s, practice::KeyTotals& t) {
  std::array<std::uint64_t, 1> n{};
  if (ReadNumbers(s, n) != 1) return false;
  t.hits = n[0];
  return true;
}

// A key's name up to stop: a character's, or "start" where start may be.
bool ReadKey(Scan& s, char stop, bool start, practice::KeyIndex& key) {
  // Most keys name themselves by their one byte.
  if (s.end - s.at >= 2 && s.at[1] == stop) {
    key = practice::KeyIndexOf(static_cast<std::uint8_t>(s.at[0]));
    s.at += 2;
    return key != 0 && practice::KeyName(key).size() == 1;
  }
  std::string_view name;
  if (!s.UpTo(stop, name)) return false;
  const std::optional<practice::KeyIndex> k = practice::KeyOfName(name);
  if (!k || (*k == practice::LineStart && !start)) return false;
  key = *k;
  return true;
}

enum class List : std::uint8_t { Chars, Pairs, Wrong };

// The entries of one list of the line into out: KEY:COUNTS, BEFORE+KEY:
// COUNTS or DUE>TYPED:COUNT, apart by ",", each marked in seen.  False
// when an entry is none, names what one before it named (marked in seen),
// or there are more than out holds.
template <List Kind>
bool ReadEntries(std::string_view list, std::span<KeyEntry> out,
                 std::bitset<practice::KeyCount * WrongRow>& seen,
                 std::size_t& count) {
  count = 0;
  Scan s{.at = list.data(), .end = list.data() + list.size()};
  while (!s.Ended()) {
    if ((count > 0 && !s.Take(EntrySeparator)) || count == out.size()) {
      return false;
    }
    KeyEntry& e = out[count];
    e.counts = {};
    practice::KeyIndex due = 0;
    if constexpr (Kind == List::Pairs) {
      practice::KeyIndex before = 0;
      if (!ReadKey(s, PairJoin, true, before) ||
          !ReadKey(s, CountsLead, false, due)) {
        return false;
      }
      e.index = static_cast<std::uint16_t>(before * practice::KeyCount + due);
    } else if constexpr (Kind == List::Wrong) {
      std::string_view typedName;
      if (!ReadKey(s, WrongJoin, false, due) ||
          !s.UpTo(CountsLead, typedName)) {
        return false;
      }
      const std::optional<std::uint8_t> typed =
          practice::TypedKeyOfName(typedName);
      if (!typed) return false;
      e.index = static_cast<std::uint16_t>(due * WrongRow + *typed);
    } else {
      if (!ReadKey(s, CountsLead, false, due)) return false;
      e.index = due;
    }
    const bool counted =
        Kind == List::Wrong ? ReadCount(s, e.counts) : ReadCounts(s, e.counts);
    if (!counted || (!s.Ended() && *s.at != EntrySeparator) || seen[e.index]) {
      return false;
    }
    seen[e.index] = true;
    ++count;
  }
  return true;
}

// The entries of one list of the line into out, as ReadEntries: a key, a
// pair or a wrong key named twice damages the line, as the practice never
// writes one so.
template <List Kind>
bool Entries(KeyReader& reader, std::string_view list, std::span<KeyEntry> out,
             std::size_t& count) {
  const bool read = ReadEntries<Kind>(list, out, reader.lineSeen, count);
  for (const KeyEntry& e : out.first(count)) reader.lineSeen[e.index] = false;
  return read;
}

// The format's first line: "# pnt keys " and its version, from 1.
bool IsHeader(std::string_view line) {
  if (!line.starts_with(KeyFileFormat)) return false;
  line.remove_prefix(KeyFileFormat.size());
  const std::optional<std::uint64_t> version = Number(line, MaxVersionDigits);
  return version.value_or(0) > 0;
}

// The characters of a focus field into out: KEY,KEY,..., each a character
// of the practice's lines (neither the line's start nor Enter).  False when
// a name is none of them, or there are none or more than out holds.
bool FocusEntries(std::string_view list, std::span<practice::KeyIndex> out,
                  std::size_t& count) {
  count = 0;
  Parts names{.rest = list, .sep = EntrySeparator};
  while (const std::optional<std::string_view> name = names.Next()) {
    const std::optional<practice::KeyIndex> key = practice::KeyOfName(*name);
    if (!key || count == out.size() || *key == practice::LineStart ||
        *key == practice::EnterKey) {
      return false;
    }
    out[count++] = *key;
  }
  return count > 0;
}

// What one line of a practice holds, its entries in the reader's line
// lists.
struct PracticeLine {
  std::uint32_t minute = 0;
  std::uint64_t ms = 0;
  bool focusMode = false;
  std::size_t chars = 0;
  std::size_t pairs = 0;
  std::size_t wrong = 0;
  bool learn = false;   // a practice of a lesson
  bool lesson = false;  // with its set, which lesson holds
  LessonLine lessonLine;
  bool course = false;  // with keys, which the course holds
  CourseKeys courseKeys;
  CourseKeys aheadKeys;
  CourseKeys heldKeys;
  CourseKeys reviewKeys;
  std::size_t focus = 0;
  // The figures of its times, when the line has all of them.
  std::array<std::uint64_t, FigureFields.size()> figures{};
  std::array<bool, FigureFields.size()> figureSeen{};
  bool figuresBad = false;
};

// Reads value as the figure field name, when it is one; false when it is
// not one of them.
bool ReadFigure(std::string_view name, std::string_view value,
                PracticeLine& p) {
  const auto* const field =
      std::find(FigureFields.begin(), FigureFields.end(), name);
  if (field == FigureFields.end()) return false;
  const auto i = static_cast<std::size_t>(field - FigureFields.begin());
  const std::optional<std::uint64_t> n = Number(value, MaxFigureDigits);
  if (!n || *n > MaxFigure[i] || std::exchange(p.figureSeen[i], true)) {
    p.figuresBad = true;
  }
  p.figures[i] = n.value_or(0);
  return true;
}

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
  bool setSeen = false;
  bool nextSeen = false;
  bool targetSeen = false;
  bool keysSeen = false;
  bool heldSeen = false;
  bool aheadSeen = false;
  bool reviewSeen = false;
  bool focusSeen = false;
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
      p.learn = *value == LearnMode;
      p.focusMode = *value == FocusMode;
    } else if (name == SetField) {
      const std::optional<LessonSet> set = LessonSetOfText(*value);
      ok = once(setSeen) && set;
      p.lessonLine.set = set.value_or(LessonSet{});
    } else if (name == NextField) {
      const std::optional<LessonSet> next = LettersOfText(*value);
      ok = once(nextSeen) && next;
      p.lessonLine.next = next.value_or(LessonSet{});
    } else if (name == TargetField) {
      const std::optional<TargetCpm> target = TargetOfText(*value);
      ok = once(targetSeen) && target;
      p.lessonLine.target = target.value_or(0);
    } else if (name == KeysField || name == HeldField) {
      const std::optional<CourseKeys> keys = CourseKeysOfText(*value);
      const bool isKeys = name == KeysField;
      ok = once(isKeys ? keysSeen : heldSeen) && keys;
      (isKeys ? p.courseKeys : p.heldKeys) = keys.value_or(CourseKeys{});
    } else if (name == AheadField) {
      const std::optional<CourseKeys> keys = CourseKeysOfText(*value);
      ok = once(aheadSeen) && keys;
      p.aheadKeys = keys.value_or(CourseKeys{});
    } else if (name == ReviewField) {
      const std::optional<CourseKeys> keys = CourseKeysOfText(*value, true);
      ok = once(reviewSeen) && keys;
      p.reviewKeys = keys.value_or(CourseKeys{});
    } else if (name == FocusField) {
      ok = once(focusSeen) && FocusEntries(*value, reader.lineFocus, p.focus);
    } else if (name == CharsField) {
      ok = once(charsSeen) &&
           Entries<List::Chars>(reader, *value, reader.lineChars, p.chars);
    } else if (name == PairsField) {
      ok = once(pairsSeen) &&
           Entries<List::Pairs>(reader, *value, reader.linePairs, p.pairs);
    } else if (name == WrongField) {
      ok = once(wrongSeen) &&
           Entries<List::Wrong>(reader, *value, reader.lineWrong, p.wrong);
    } else {
      static_cast<void>(ReadFigure(name, *value, p));
    }
    if (!ok) return false;
  }
  p.lesson = setSeen;
  p.course = setSeen && keysSeen && p.courseKeys.count > 0 &&
             p.lessonLine.set.count == text::LetterCount;
  // Every field of the first version is there: a line cut short, though it
  // ended, lacks one.
  return msSeen && modeSeen && charsSeen && pairsSeen && wrongSeen;
}

// The figures of a line that has them all, each in reason.
PracticeFigures FiguresOfLine(const KeyReader& reader, const PracticeLine& p) {
  const bool all = std::all_of(p.figureSeen.begin(), p.figureSeen.end(),
                               [](bool seen) { return seen; });
  if (!all || p.figuresBad || p.figures[4] > p.ms) return {};
  PracticeFigures f{.practices = 1,
                    .medianMs = p.figures[0],
                    .p90Ms = p.figures[1],
                    .consistency = p.figures[2],
                    .hesitations = p.figures[3],
                    .lostMs = p.figures[4],
                    .ms = p.ms};
  for (const KeyEntry& e : std::span(reader.lineChars).first(p.chars)) {
    f.typed += e.counts.hits;
  }
  return f;
}

void Keep(KeyReader& reader, const PracticeLine& p) {
  if (reader.practices == 0 || p.minute < reader.firstMinute) {
    reader.firstMinute = p.minute;
  }
  reader.lastMinute = std::max(reader.lastMinute, p.minute);
  const std::uint32_t day = p.minute / console::MinutesPerDay;
  if (day >= reader.weekFirstDay && day <= reader.weekLastDay) {
    reader.weekMs += p.ms;
  }
  if (day < reader.dayMs.size()) {
    reader.dayMs[day] = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(reader.dayMs[day] + p.ms, MaxDayMs));
  }
  const PracticeFigures figures = FiguresOfLine(reader, p);
  AddFigures(reader.figures, figures);
  reader.recentFigures[reader.practices % RecentPractices] = figures;
  auto& recent = reader.recent[reader.practices % RecentPractices];
  recent.fill({});
  ++reader.practices;
  reader.practiceMs += p.ms;
  for (const KeyEntry& e : std::span(reader.lineChars).first(p.chars)) {
    AddCounts(reader.chars[e.index], e.counts);
    AddCounts(recent[e.index], e.counts);
  }
  for (const KeyEntry& e : std::span(reader.linePairs).first(p.pairs)) {
    AddCounts(reader.pairs[e.index / practice::KeyCount]
                          [e.index % practice::KeyCount],
              e.counts);
  }
  for (const KeyEntry& e : std::span(reader.lineWrong).first(p.wrong)) {
    reader.wrong[e.index / WrongRow][e.index % WrongRow] += e.counts.hits;
  }
  if (p.learn && p.lesson) {
    std::array<practice::KeyTotals, text::LetterCount> letters{};
    for (const KeyEntry& e : std::span(reader.lineChars).first(p.chars)) {
      if (e.index >= practice::FirstSmall && e.index < practice::FirstCapital) {
        letters[e.index - practice::FirstSmall] = e.counts;
      }
    }
    TrackLesson(reader.lesson, p.minute, p.lessonLine, letters);
  }
  if (p.learn && p.course) {
    std::array<practice::KeyTotals, practice::KeyCount> keys{};
    for (const KeyEntry& e : std::span(reader.lineChars).first(p.chars)) {
      keys[e.index] = e.counts;
    }
    TrackCourse(reader.course, p.minute, p.courseKeys, p.aheadKeys, p.heldKeys,
                p.reviewKeys, keys);
  }
  if (!p.focusMode) return;
  ++reader.focusPractices;
  const auto focus = std::span(reader.lineFocus).first(p.focus);
  for (auto k = focus.begin(); k != focus.end(); ++k) {
    if (std::find(focus.begin(), k, *k) != k) continue;  // named twice
    const practice::KeyIndex capital =
        *k < practice::FirstCapital
            ? static_cast<practice::KeyIndex>(
                  *k + (practice::FirstCapital - practice::FirstSmall))
            : practice::KeyIndex{0};
    practice::KeyTotals t;
    for (const KeyEntry& e : std::span(reader.lineChars).first(p.chars)) {
      if (e.index == *k || (capital != 0 && e.index == capital)) {
        AddCounts(t, e.counts);
      }
    }
    if (reader.focusedIn[*k]++ == 0) reader.firstFocused[*k] = t;
    reader.latestFocused[*k] = t;
  }
}

// The line being read, without a CR at its end.
std::string_view LineText(const KeyReader& reader) {
  std::size_t length = reader.lineLength;
  if (length > 0 && reader.line[length - 1] == Cr) --length;
  return {reinterpret_cast<const char*>(reader.line.data()), length};
}

// Judges the line read, which came to its LF, and starts the next.
void EndLine(KeyReader& reader) {
  const std::string_view text = LineText(reader);
  reader.line[text.size()] = 0;  // where a run of digits stops
  PracticeLine p;
  if (reader.lineTooLong) {
    ++reader.skippedLines;
  } else if (ReadPracticeLine(reader, text, p)) {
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
  if (count > MaxReadLineSize - reader.lineLength) {
    reader.lineTooLong = true;
    return;
  }
  std::memcpy(reader.line.data() + reader.lineLength, bytes, count);
  reader.lineLength += count;
}

}  // namespace

void FeedKeys(KeyReader& reader, std::span<const std::uint8_t> bytes) {
  if (reader.cutShortCounted && !bytes.empty()) {
    --reader.skippedLines;
    reader.cutShortCounted = false;
  }
  FeedLines(
      reader.markHeld, bytes,
      [&reader](std::span<const std::uint8_t> part) {
        AddToLine(reader, part.data(), part.size());
      },
      [&reader] { EndLine(reader); });
}

WeekDays WeekEndingOn(std::uint32_t lastMinute) {
  const std::uint32_t lastDay = lastMinute / console::MinutesPerDay;
  return {.first = lastDay - std::min(lastDay, console::DaysPerWeek - 1),
          .last = lastDay};
}

void FinishKeys(KeyReader& reader) {
  if (reader.cutShortCounted) return;
  // A practice's line counts only with its line end, which it is always
  // written with: one without was cut short, and is skipped unless it is
  // the format's first line.
  if (reader.lineTooLong ||
      (reader.lineLength > 0 && !IsHeader(LineText(reader)))) {
    ++reader.skippedLines;
    reader.cutShortCounted = true;
  }
}

void AddFigures(PracticeFigures& to, const PracticeFigures& from) {
  to.practices += from.practices;
  to.medianMs += from.medianMs;
  to.p90Ms += from.p90Ms;
  to.consistency += from.consistency;
  to.hesitations += from.hesitations;
  to.lostMs += from.lostMs;
  to.ms += from.ms;
  to.typed += from.typed;
}

PracticeFigures RecentFigures(const KeyReader& reader) {
  PracticeFigures f;
  const std::uint64_t kept =
      std::min<std::uint64_t>(reader.practices, RecentPractices);
  for (std::size_t slot = 0; slot < kept; ++slot) {
    AddFigures(f, reader.recentFigures[slot]);
  }
  return f;
}

PracticeFigures EarlierFigures(const KeyReader& reader) {
  const PracticeFigures& all = reader.figures;
  const PracticeFigures recent = RecentFigures(reader);
  return {.practices = all.practices - recent.practices,
          .medianMs = all.medianMs - recent.medianMs,
          .p90Ms = all.p90Ms - recent.p90Ms,
          .consistency = all.consistency - recent.consistency,
          .hesitations = all.hesitations - recent.hesitations,
          .lostMs = all.lostMs - recent.lostMs,
          .ms = all.ms - recent.ms,
          .typed = all.typed - recent.typed};
}

practice::KeyTotals RecentTotals(const KeyReader& reader,
                                 practice::KeyIndex key) {
  practice::KeyTotals t;
  const std::uint64_t kept =
      std::min<std::uint64_t>(reader.practices, RecentPractices);
  for (std::size_t slot = 0; slot < kept; ++slot) {
    AddCounts(t, reader.recent[slot][key]);
  }
  return t;
}

practice::KeyTotals EarlierTotals(const KeyReader& reader,
                                  practice::KeyIndex key) {
  const practice::KeyTotals all = reader.chars[key];
  const practice::KeyTotals recent = RecentTotals(reader, key);
  return {.hits = all.hits - recent.hits,
          .misses = all.misses - recent.misses,
          .slow = all.slow - recent.slow,
          .ms = all.ms - recent.ms,
          .spreadHits = all.spreadHits - recent.spreadHits,
          .spreadMs = all.spreadMs - recent.spreadMs,
          .squares = all.squares - recent.squares};
}

}  // namespace records
