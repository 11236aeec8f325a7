// records/key_reader.hpp: the key file read back: every practice's keys
// summed, in memory that does not grow with the file.
//
// The file is read once, in blocks of any size, by a streaming reader: Feed
// each block in turn, then Finish.  A line counts as a practice only when it
// is whole and in the form of records/key_file.hpp, with each field of the
// first version once (fields of a later version skipped; a focus field,
// when it is there, once, naming 1 to MaxFocusKeys characters, a letter by
// its small letter; a lesson's set, letters to come and target each at
// most once and in their form, records/lesson_record), and each count
// in reason (at most 32 bits; a time of at most 10 s for each timed hit;
// a practice of at most 49 days); everything else is skipped and counted,
// whatever its bytes, but for the format's own first lines.  A line that
// outgrows MaxReadLineSize is skipped at once, so no line costs more memory
// than that.  Lines end at LF, with a CR before it or without; a last line
// without its line end was cut short (the practice adds each line whole
// with it), and a 1Ah as the file's very last byte is the end-of-file mark,
// no part of a line.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>

#include "practice/key_stats.hpp"
#include "practice/key_times.hpp"
#include "records/course_record.hpp"
#include "records/key_file.hpp"
#include "records/lesson_record.hpp"

namespace records {

// The practices whose times the view sets against all before them.
inline constexpr std::size_t RecentPractices = 10;
// Lines of a later version may be longer than this program writes; no
// longer than this, which is kept whole while it is read.
inline constexpr std::size_t MaxReadLineSize = 96 * 1024;
static_assert(MaxReadLineSize > MaxKeyLineSize);

// The figures of practices' times (practice/key_times), summed over those
// whose lines have them: the mean of each is its sum over practices.
struct PracticeFigures {
  std::uint64_t practices = 0;
  std::uint64_t medianMs = 0;
  std::uint64_t p90Ms = 0;
  std::uint64_t consistency = 0;
  std::uint64_t hesitations = 0;
  std::uint64_t lostMs = 0;
  std::uint64_t ms = 0;     // their time
  std::uint64_t typed = 0;  // their right keys, Enter included
};
void AddFigures(PracticeFigures& to, const PracticeFigures& from);

// The days a record's date can name: 1980-01-01 to 2079-12-31.
inline constexpr std::size_t MaxDays = 36525;
// A day's time saturates at this, far above a day's 86,400,000 ms.
inline constexpr std::uint32_t MaxDayMs = 0xFFFFFFFF;

// A character's wrong keys: one for each byte typed.  The indexes of a
// line's entries run below KeyCount * WrongRow: a character's is its own,
// a pair's before * KeyCount + due, a wrong key's due * WrongRow + the
// byte typed.
inline constexpr std::size_t WrongRow = 256;
static_assert(practice::KeyCount <= WrongRow);

// One entry of the line being read, kept until the line is known whole.
struct KeyEntry {
  std::uint16_t index = 0;     // the character, pair or wrong key it counts
  practice::KeyTotals counts;  // a wrong key's count is its hits
};

// Large: keep it off the stack.
struct KeyReader {
  // The sums of every practice read.
  std::uint64_t practices = 0;
  std::uint64_t practiceMs = 0;
  std::array<practice::KeyTotals, practice::KeyCount> chars{};
  std::array<std::array<practice::KeyTotals, practice::KeyCount>,
             practice::KeyCount>
      pairs{};  // [before][due]
  std::array<std::array<std::uint64_t, WrongRow>, practice::KeyCount>
      wrong{};  // [due][typed]
  // The earliest and the latest practice, in minutes since 1980 (as
  // records/log_reader counts them); 0 while there is none.
  std::uint32_t firstMinute = 0;
  std::uint32_t lastMinute = 0;
  // Lines that are not practices, but for the format's first lines.
  std::uint64_t skippedLines = 0;
  // The time of the practices of the days from weekFirstDay to weekLastDay
  // (days since 1980), which the caller may set before the first Feed.
  std::uint32_t weekFirstDay = 1;
  std::uint32_t weekLastDay = 0;
  std::uint64_t weekMs = 0;
  // [day since 1980]: the time of the practices of each day.
  std::array<std::uint32_t, MaxDays> dayMs{};
  // The figures of every practice, and of the latest RecentPractices (slot
  // as recent's; empty for a practice without them).
  PracticeFigures figures{};
  std::array<PracticeFigures, RecentPractices> recentFigures{};
  // The practices of a lesson (mode "learn" with a field "set"; a set
  // outside a lesson's practice is read and left out).
  LessonTrack lesson{};
  // The practices of the course past the letters (a lesson's practice with
  // a field "keys").
  CourseTrack course{};
  // The characters of the latest RecentPractices practices: slot
  // (practices - 1) % RecentPractices is the latest.
  std::array<std::array<practice::KeyTotals, practice::KeyCount>,
             RecentPractices>
      recent{};
  // The practices made with focus (mode "focus"), and for each character
  // one of them favoured (a letter by its small letter, whose counts here
  // are those of its capital too): how many favoured it, and its counts in
  // the first of those and in the latest, in the file's order.
  std::uint64_t focusPractices = 0;
  std::array<std::uint64_t, practice::KeyCount> focusedIn{};
  std::array<practice::KeyTotals, practice::KeyCount> firstFocused{};
  std::array<practice::KeyTotals, practice::KeyCount> latestFocused{};

  // The line being read, and the NUL after it, and its entries while it is
  // judged.
  std::array<std::uint8_t, MaxReadLineSize + 1> line{};
  std::size_t lineLength = 0;
  bool lineTooLong = false;
  bool markHeld = false;  // the last block ended with 1Ah
  // FinishKeys counted the line being read, cut short, among skippedLines:
  // the next bytes take that back and go on with the line.
  bool cutShortCounted = false;
  std::array<KeyEntry, practice::KeyCount - 1> lineChars{};
  std::array<KeyEntry, MaxPairEntries> linePairs{};
  std::array<KeyEntry, MaxWrongEntries> lineWrong{};
  // The entries of the list being read, by index, so that one named twice
  // damages its line; cleared again after each list.
  std::bitset<practice::KeyCount * WrongRow> lineSeen{};
  std::array<practice::KeyIndex, MaxFocusKeys> lineFocus{};
};

// Reads the next bytes of the key file.  Never fails.
void FeedKeys(KeyReader& reader, std::span<const std::uint8_t> bytes);
// Ends the file as it is now: judges its last line, which may lack its line
// end.  The file may grow after it: FeedKeys then goes on with that line,
// as a reading of the whole file would, and FinishKeys ends it again.
void FinishKeys(KeyReader& reader);
// The days of the week whose time a reader sums (weekMs, from weekFirstDay
// to weekLastDay): the day of lastMinute (the log's latest practice) and
// the six before it, whole days.
struct WeekDays {
  std::uint32_t first = 1;
  std::uint32_t last = 0;
};
[[nodiscard]] WeekDays WeekEndingOn(std::uint32_t lastMinute);

// The counts of a character in the latest RecentPractices practices (all of
// them, when there are fewer), and in all the practices before those.
[[nodiscard]] practice::KeyTotals RecentTotals(const KeyReader& reader,
                                               practice::KeyIndex key);
[[nodiscard]] practice::KeyTotals EarlierTotals(const KeyReader& reader,
                                                practice::KeyIndex key);
// The figures of the latest RecentPractices practices, and of those before.
[[nodiscard]] PracticeFigures RecentFigures(const KeyReader& reader);
[[nodiscard]] PracticeFigures EarlierFigures(const KeyReader& reader);

}  // namespace records
