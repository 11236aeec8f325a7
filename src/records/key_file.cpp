// records/key_file.cpp: the key file beside the result log.
#include "records/key_file.hpp"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <optional>

#include "console/files.hpp"
#include "console/formatting.hpp"
#include "console/memory.hpp"

namespace records {

namespace {

constexpr unsigned DecimalBase = 10;
constexpr std::string_view LineEnd = "\r\n";

// The line being written: out, from its start.
struct LineOut {
  // The whole room for the line, which stays fixed; length is how much of it is written, and so
  // where the next piece goes.
  std::span<char> out;
  std::size_t length = 0;
};

// Room for the text is a precondition, held by the limits that KeyLine asserts on its input.
void Put(LineOut& line, std::string_view text) {
  assert(line.length + text.size() <= line.out.size());
  std::copy(text.begin(), text.end(), line.out.data() + line.length);
  line.length += text.size();
}

void Put(LineOut& line, char c) { Put(line, std::string_view(&c, 1)); }

// Plain decimal without padding or a NUL, so 0 is written as "0". Numbers that need a fixed width
// go through PutDigits.
void PutNumber(LineOut& line, std::uint64_t value) {
  const auto begin = line.out.data() + line.length;
  const auto done =
      std::to_chars(begin, line.out.data() + line.out.size(), value);
  assert(done.ec == std::errc());
  line.length += static_cast<std::size_t>(done.ptr - begin);
}

void PutDigits(LineOut& line, std::uint16_t value, std::size_t places) {
  console::FixedDigits(value, DecimalBase, '0',
                       line.out.subspan(line.length, places));
  line.length += places;
}

// YYYY-MM-DDTHH:MM:SS
void PutDateTime(LineOut& line, const console::DateTime& t) {
  PutDigits(line, t.year, 4);
  Put(line, '-');
  PutDigits(line, t.month, 2);
  Put(line, '-');
  PutDigits(line, t.day, 2);
  Put(line, 'T');
  PutDigits(line, t.hour, 2);
  Put(line, ':');
  PutDigits(line, t.minute, 2);
  Put(line, ':');
  PutDigits(line, t.second, 2);
}

// The separator leads the field, so a field can be left out without the ones around it having to
// know.
void PutFieldName(LineOut& line, std::string_view name) {
  Put(line, FieldSeparator);
  Put(line, name);
  Put(line, NameEnd);
}

// ":HITS/MISSES/MS", and "/SLOW" when there are slow hits; with squares,
// "/SLOW/SQUARES" always.
void PutCounts(LineOut& line, const practice::KeyTotals& t,
               const std::uint64_t* squares = nullptr) {
  Put(line, CountsLead);
  PutNumber(line, t.hits);
  Put(line, CountSeparator);
  PutNumber(line, t.misses);
  Put(line, CountSeparator);
  PutNumber(line, t.ms);
  // 12 hits, 1 miss and 3400 ms without slow hits end here as ":12/1/3400". With squares the slow
  // count is written even when 0, so that the squares stay the fifth number.
  if (t.slow == 0 && squares == nullptr) return;
  Put(line, CountSeparator);
  PutNumber(line, t.slow);
  if (squares == nullptr) return;
  Put(line, CountSeparator);
  // In SquareUnit, rounded, within the 32 bits that every reader takes.
  constexpr std::uint64_t MaxSquares = 0xFFFFFFFF;
  // Adding half a unit before the division rounds to the nearest: half a unit gives 1, anything
  // less 0. A larger sum than 32 bits hold is written as MaxSquares.
  PutNumber(line, std::min(MaxSquares, (*squares + practice::SquareUnit / 2) /
                                           practice::SquareUnit));
}

// Brings a pair's counts into the type of a character's totals, so that HasData and PutCounts
// serve both lists.
practice::KeyTotals TotalsOf(const practice::KeyCounts& c) {
  return {.hits = c.hits, .misses = c.misses, .slow = c.slow, .ms = c.ms};
}

// A key that was only ever missed still gets its entry.
bool HasData(const practice::KeyTotals& t) {
  return t.hits != 0 || t.misses != 0;
}

// The separator before the next entry of a list, none before its first.
void PutEntrySeparator(LineOut& line, bool& first) {
  if (!first) Put(line, EntrySeparator);
  first = false;
}

// The field's name is written even when no key has data, which leaves an empty list. With squares,
// each entry also carries its key's sum of squares.
void PutChars(LineOut& line, const practice::PracticeKeys& keys, bool squares) {
  PutFieldName(line, CharsField);
  bool first = true;
  for (practice::KeyIndex due = 1; due < practice::KeyCount; ++due) {
    const practice::KeyTotals t = CharTotals(keys, due);
    if (!HasData(t)) continue;
    PutEntrySeparator(line, first);
    Put(line, practice::KeyName(due));
    PutCounts(line, t, squares ? &keys.squares[due] : nullptr);
  }
}

void PutPairs(LineOut& line, const practice::PracticeKeys& keys) {
  PutFieldName(line, PairsField);
  bool first = true;
  std::size_t entries = 0;
  // The key before may be index 0, the line's start; the key due starts at 1, as nobody types the
  // line's start.
  for (practice::KeyIndex before = 0; before < practice::KeyCount; ++before) {
    for (practice::KeyIndex due = 1; due < practice::KeyCount; ++due) {
      const practice::KeyTotals t =
          TotalsOf(practice::PairCounts(keys.pairs, before, due));
      // Past MaxPairEntries the remaining pairs are dropped in key order, not by how often they
      // came, which bounds the length of the field.
      if (!HasData(t) || entries == MaxPairEntries) continue;
      ++entries;
      PutEntrySeparator(line, first);
      Put(line, practice::KeyName(before));
      Put(line, PairJoin);
      Put(line, practice::KeyName(due));
      PutCounts(line, t);
    }
  }
}

// One wrong key by the character due.
struct Wrong {
  std::uint16_t count = 0;
  practice::KeyIndex due = 0;
  std::uint8_t typed = 0;
};

// The most frequent first; of equal counts, by the key due, then by the
// byte typed.
bool Before(const Wrong& a, const Wrong& b) {
  // No two entries share both due and typed, so this order leaves no ties and the same counts give
  // the same line.
  if (a.count != b.count) return a.count > b.count;
  if (a.due != b.due) return a.due < b.due;
  return a.typed < b.typed;
}

// Goes through all wrong keys but keeps at most MaxWrongEntries, the first by Before, so a
// practice with many different slips loses its rarest ones.
void PutWrong(LineOut& line, const practice::PracticeKeys& keys) {
  std::array<Wrong, MaxWrongEntries> kept{};
  std::size_t count = 0;
  for (practice::KeyIndex due = 1; due < practice::KeyCount; ++due) {
    for (std::size_t typed = 0; typed < keys.wrong[due].size(); ++typed) {
      const Wrong w{.count = keys.wrong[due][typed],
                    .due = due,
                    .typed = static_cast<std::uint8_t>(typed)};
      // Zero counts are passed over, or they would fill the list when there are few wrong keys.
      if (w.count != 0) practice::KeepFirst(kept, count, w, Before);
    }
  }
  PutFieldName(line, WrongField);
  bool first = true;
  for (const Wrong& w : std::span(kept).first(count)) {
    PutEntrySeparator(line, first);
    Put(line, practice::KeyName(w.due));
    Put(line, WrongJoin);
    // Room for a name that has to be built; it must outlive the Put that copies the name into the
    // line.
    std::array<char, practice::TypedNameSize> room{};
    Put(line, practice::TypedKeyName(w.typed, room));
    Put(line, CountsLead);
    PutNumber(line, w.count);
  }
}

void PutFigures(LineOut& line, const practice::KeyTimes& times) {
  const std::optional<practice::KeyFigures> f = practice::FiguresOf(times);
  // Without figures all five fields are left out, rather than written as 0.
  if (!f) return;
  PutFieldName(line, MedianField);
  PutNumber(line, f->medianMs);
  PutFieldName(line, P90Field);
  PutNumber(line, f->p90Ms);
  PutFieldName(line, ConsistencyField);
  PutNumber(line, f->consistency);
  PutFieldName(line, HesitationsField);
  PutNumber(line, f->hesitations);
  PutFieldName(line, LostField);
  PutNumber(line, f->lostMs);
}

constexpr std::string_view HexDigits = "0123456789abcdef";
constexpr std::string_view CapitalHexDigits = "0123456789ABCDEF";
constexpr unsigned HexBase = 16;
constexpr char Escape = '%';

void PutTextPage(LineOut& line, const TextPage& page) {
  PutFieldName(line, FileField);
  // Written as it stands, so it must already have the form FileFieldOf gives: a bare separator in
  // it would break the line.
  Put(line, page.file);
  PutFieldName(line, LineField);
  PutNumber(line, page.line);
  PutFieldName(line, ColumnField);
  PutNumber(line, page.column);
  PutFieldName(line, SumField);
  // Highest digit first, always SumDigits of them, leading zeros included. At the end of a sum of
  // 0x2f, shift 8 writes "2" and shift 4 writes "f".
  for (std::size_t shift = 4 * SumDigits; shift > 0; shift -= 4) {
    Put(line, HexDigits[(page.sum >> (shift - 4)) % HexBase]);
  }
}

}  // namespace

// The file's name as a field value, made byte by byte: "a b.txt" becomes "a%20b.txt". Bytes
// outside printable ASCII are escaped too, so the value is plain ASCII whatever the name's
// encoding. A byte can take three in out.
std::size_t FileFieldOf(const console::Name& name,
                        std::span<char, MaxFileFieldSize> out) {
  std::size_t n = 0;
  for (const char c : std::string_view(name.system.data())) {
    // Unsigned, so that a byte from 0x80 up gives two valid digit indexes below: 0x83 becomes
    // "%83".
    const auto b = static_cast<std::uint8_t>(c);
    if (b > ' ' && b < 0x7F && c != Escape && c != EntrySeparator &&
        c != NameEnd) {
      out[n++] = c;
      continue;
    }
    out[n++] = Escape;
    out[n++] = CapitalHexDigits[b / HexBase];
    out[n++] = CapitalHexDigits[b % HexBase];
  }
  return n;
}

console::Name KeyFileName(const console::Name& log) {
  return console::NameWithExtension(log, KeyFileExtension);
}

// Writes the fields in a fixed order, the optional ones only when mode has them, and returns the
// length with CR LF and without a NUL. The asserts state the caller's side: parts longer than
// their limits may not fit in out.
std::size_t KeyLine(const practice::PracticeKeys& keys,
                    const console::DateTime& finishedAt,
                    const KeyLineMode& mode,
                    std::span<char, MaxKeyLineSize> out) {
  assert(mode.name.size() <= MaxModeNameSize &&
         mode.focus.size() <= MaxFocusKeys && mode.set.size() <= MaxSetSize &&
         mode.next.size() <= MaxNextSize && mode.target <= MaxTargetValue &&
         mode.keys.size() <= MaxCourseKeysSize &&
         mode.held.size() <= MaxCourseKeysSize &&
         mode.ahead.size() <= MaxCourseKeysSize &&
         mode.review.size() <= MaxReviewKeysSize &&
         mode.text.file.size() <= MaxFileFieldSize);
  LineOut line{.out = out};
  PutDateTime(line, finishedAt);
  PutFieldName(line, MsField);
  PutNumber(line, keys.practiceMs);
  PutFieldName(line, ModeField);
  Put(line, mode.name);
  if (!mode.focus.empty()) {
    PutFieldName(line, FocusField);
    bool first = true;
    for (const practice::KeyIndex key : mode.focus) {
      PutEntrySeparator(line, first);
      Put(line, practice::KeyName(key));
    }
  }
  // Set, next and target come together or not at all; an empty next is still written, as a name
  // without a value.
  if (!mode.set.empty()) {
    PutFieldName(line, SetField);
    Put(line, mode.set);
    PutFieldName(line, NextField);
    Put(line, mode.next);
    PutFieldName(line, TargetField);
    PutNumber(line, mode.target);
  }
  // The course's fields need a set as well as keys. Ahead, held and review may be empty and are
  // written all the same; CourseKeysOfText reads an empty value as no keys.
  if (!mode.set.empty() && !mode.keys.empty()) {
    PutFieldName(line, KeysField);
    Put(line, mode.keys);
    PutFieldName(line, AheadField);
    Put(line, mode.ahead);
    PutFieldName(line, HeldField);
    Put(line, mode.held);
    PutFieldName(line, ReviewField);
    Put(line, mode.review);
  }
  if (mode.name == TextMode) PutTextPage(line, mode.text);
  // The squares go into lines of every mode but NormalMode, whose entries keep the shorter form.
  PutChars(line, keys, mode.name != NormalMode);
  PutPairs(line, keys);
  PutWrong(line, keys);
  if (mode.figures) PutFigures(line, keys.times);
  Put(line, LineEnd);
  return line.length;
}

// Builds the line in memory, then appends it in one write. log is not changed: a failure is only
// returned, and switching the log off is left to the caller.
LogStatus AppendKeyLine(const LogSetting& log,
                        const practice::PracticeKeys& keys,
                        const console::DateTime& finishedAt,
                        const KeyLineMode& mode) {
  constexpr std::size_t HeaderSize =
      KeyFileFormat.size() + KeyFileVersion.size() + LineEnd.size();
  // Taken zeroed: a line writes only the pages it fills.
  const auto taken =
      console::TakeZeroed<std::array<char, HeaderSize + MaxKeyLineSize>>();
  // Tested before the open, which creates a missing file: without memory no file is created or
  // touched.
  if (taken.value == nullptr) return LogStatus::NotWritten;
  std::array<char, HeaderSize + MaxKeyLineSize>& block = *taken.value;
  console::File file;
  // On whatever log says: whether to write at all is decided before the call.
  const LogSetting keyFile{.enabled = true,
                           .fileName = KeyFileName(log.fileName)};
  if (const LogStatus opened = OpenLogForAppend(keyFile, file);
      opened != LogStatus::Ok) {
    return opened;
  }
  LineOut header{.out = block};
  // An empty file, such as one just created, first gets the line that names its format and
  // version; later lines go in without it.
  if (console::FileLength(file) == 0) {
    Put(header, KeyFileFormat);
    Put(header, KeyFileVersion);
    Put(header, LineEnd);
  }
  // The line is built right behind the header, or at the block's start when there is none. The
  // block has HeaderSize beyond MaxKeyLineSize, so a full line's room is left in both cases.
  const std::size_t length =
      header.length +
      KeyLine(keys, finishedAt, mode,
              std::span(block).subspan(header.length).first<MaxKeyLineSize>());
  const std::span<const std::uint8_t> bytes(
      reinterpret_cast<const std::uint8_t*>(block.data()), length);
  // Header and line go in the same call. A failed open is returned with its own status above; any
  // failure here becomes NotWritten.
  return console::CommitAppendBlock(file, bytes) == console::FileStatus::Ok
             ? LogStatus::Ok
             : LogStatus::NotWritten;
}

}  // namespace records
