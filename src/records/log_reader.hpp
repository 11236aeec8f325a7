// records/log_reader.hpp: the result log read back, as records and as data.
//
// The log is read once, in blocks of any size, by a streaming reader: Feed
// each block in turn, then Finish.  A line is a practice line only in the
// exact form the practice writes it (result_log.hpp):
//
//   SCORE " 点, " SPEED " 文字/分, " MISSRATE " %, 日付: " YY-MM-DD HH:MM CR LF
//
// SCORE is three characters as a blank-filled NumberToText of width 3
// writes them ("   " for 0, "  5", " 85", "240", and "005" for 1005); SPEED
// and MISSRATE are RealToText's text of a non-negative number: "0", or an
// integer part without leading zeros (at most five digits for the speed and
// six for the miss rate, which bounds every practice: 60 x 1280 characters
// in one second, 100 x 65535 misses in ten characters), then perhaps a
// point and one to four decimals, the last not 0.  The date is a real one,
// its year read as 1980 to 2079, the hour 00 to 23, the minute 00 to 59.
//
// Everything else is skipped and counted, whatever its bytes: other
// programs' lines, cut or damaged lines, NUL bytes, a megabyte without a line
// end.  A line that outgrows the longest practice line is skipped at once,
// so no line costs more memory than that.  Lines end at LF, with a CR
// before it as the program writes them or without, as an editor may leave
// them; the file's last line counts in full without its line end (or with
// its CR alone) when its fields are all there.  A 1Ah as the file's very last
// byte is the end-of-file mark of text files (the next practice writes over
// it) and no part of any line; anywhere else it is a byte like any other.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "console/memory.hpp"

namespace records {

// One practice line, every field as the log holds it, in 24 bytes.
struct PracticeRecord {
  // Ten-thousandths of a percent: the logged text exactly, below 10^10.
  std::uint64_t missRate = 0;
  // Ten-thousandths of a character per minute, exactly, below 10^9.
  std::uint32_t speed = 0;
  // The logged date and time as a minute of the calendar (records/calendar).
  std::uint32_t minute = 0;
  // The least score the three score characters allow: below 100 the score
  // itself (the field was blank-filled); 100 to 999 when three digits begin
  // with 1 to 9; 1000 to 1099 for "000" to "099", which only a score of 1000
  // or more leaves.  The score is this value plus a multiple of 1000.
  std::uint16_t loggedScore = 0;
  // The score: loggedScore below 100; else the value loggedScore allows
  // nearest to the practice's formula on the logged speed and miss rate
  // (speed x (10 - miss rate) / 10, 0 from a miss rate of 10), the lower of
  // two equally near, at most 65535.
  std::uint16_t score = 0;
};
static_assert(sizeof(PracticeRecord) == 24, "a compact record per practice");

// The reader keeps the latest practices up to this many (48 MiB of records:
// four years of a practice a minute, day and night); it counts the older.
inline constexpr std::size_t MaxPractices = std::size_t{1} << 21;

// The longest practice line: score, the three labels, a speed of five
// integer digits and four decimals, a miss rate of six and four, the date
// and time, and CR.
inline constexpr std::size_t MaxPracticeLineLength = 64;

// The records are kept in blocks of this many (96 KiB), each taken from the
// system when the first record comes that needs it: a log costs the blocks
// of its practices, and a reader emptied after each Feed (as the CSV's is)
// no more than its first while a Feed holds fewer practice lines than this
// (of 45 bytes at least with their LF: 64 KiB hold fewer than 1,500).
inline constexpr std::size_t PracticeBlockSize = 4096;
static_assert(MaxPractices % PracticeBlockSize == 0);
struct PracticeBlock {
  std::array<PracticeRecord, PracticeBlockSize> records;
};

// The latest practices, oldest first: a ring of MaxPractices places, the
// oldest at place first.
struct PracticeRecords {
  std::array<console::Zeroed<PracticeBlock>, MaxPractices / PracticeBlockSize>
      blocks;
  std::size_t first = 0;
  std::size_t count = 0;
};
// Keeps no record; the blocks stay for the records that follow.
inline void Empty(PracticeRecords& practices) {
  practices.first = 0;
  practices.count = 0;
}
// The record i of practices (0 the oldest, below count).
[[nodiscard]] const PracticeRecord& PracticeAt(const PracticeRecords& practices,
                                               std::size_t i);

// Small enough for the stack: the records are in their blocks.
struct LogReader {
  // The practices read so far, in the order of the log.  A caller may empty
  // it between calls of Feed (the CSV does, to keep few).
  PracticeRecords practices;
  // A practice found no block for its record: the records are not all
  // there, and no more are kept.
  bool outOfMemory = false;
  // The counts are of 64 bits: no file has so many lines that they wrap.
  std::uint64_t droppedPractices = 0;  // older than the latest MaxPractices
  std::uint64_t skippedLines = 0;      // every line that is no practice line
  // Of the skipped lines, those that look like the data test's: 60 to 127
  // letters, blanks, apostrophes and full stops, then CR LF.
  std::uint64_t dataTestLines = 0;

  // The line being read: its first bytes, how many bytes it has (counting
  // stops beyond the longest line worth judging), how many of them from its
  // start can be in a data test line, and the last byte counted.
  std::array<std::uint8_t, MaxPracticeLineLength> line{};
  std::uint16_t lineLength = 0;
  std::uint16_t lineTextRun = 0;
  std::uint8_t lineLastByte = 0;
  // The last block ended with 1Ah: it is the end-of-file mark if no more
  // bytes come.
  bool markHeld = false;
};

// Reads the next bytes of the log: a line that is no practice line is
// counted, and a practice beyond MaxPractices drops the oldest.  False when
// the system had no room for a practice's record (outOfMemory): the reading
// cannot go on.
[[nodiscard]] bool Feed(LogReader& reader, std::span<const std::uint8_t> bytes);
// Ends the log: judges its last line, which may lack its line end, and drops
// a final end-of-file mark.  Feed must not be called after it.  False as
// Feed's.
[[nodiscard]] bool Finish(LogReader& reader);

// The records' reals are in ten-thousandths: the real of such a value, the
// one whose RealToText text the log holds.
inline constexpr std::uint64_t RealUnit = 10000;
[[nodiscard]] constexpr double RealOf(std::uint64_t tenThousandths) {
  return static_cast<double>(tenThousandths) / RealUnit;
}

// Words per minute are characters per minute, Enter keys included, in
// words of five characters.
inline constexpr double CharactersPerWord = 5.0;

// The CSV form of the records, for spreadsheets and plotting tools: ASCII,
// a header, then one row per practice, lines ended by CR LF (RFC 4180).
// date is ISO 8601 local time without seconds (1993-05-17T14:03); score is
// the record's score; logged_score the log's score characters without their
// blanks ("240", "5", "005"; "0" for a score of 0); speed and miss_rate are
// the log's texts; wpm is the speed in words a minute, as RealToText writes
// it.
inline constexpr std::string_view CsvHeader =
    "date,score,logged_score,speed,miss_rate,wpm\r\n";
inline constexpr std::size_t CsvRowSize = 64;
// Writes the row of record into out; returns its length.
[[nodiscard]] std::size_t CsvRow(const PracticeRecord& record,
                                 std::span<char, CsvRowSize> out);

// The figures the history view shows beside its charts.
struct HistorySummary {
  std::size_t practices = 0;      // the records; the rest are 0 when none
  std::uint32_t firstMinute = 0;  // the earliest practice
  std::uint32_t lastMinute = 0;   // the latest practice
  // The best speed and score, each with the time of the first record in the
  // log that reached it.
  std::uint32_t bestSpeed = 0;
  std::uint32_t bestSpeedMinute = 0;
  std::uint16_t bestScore = 0;
  std::uint32_t bestScoreMinute = 0;
  // The scores of the last RecentCount records (fewer when there are
  // fewer), and of up to RecentCount before them: sums of ten 16-bit
  // scores at most.
  std::uint16_t recentCount = 0;
  std::uint32_t recentScoreSum = 0;
  std::uint16_t earlierCount = 0;
  std::uint32_t earlierScoreSum = 0;
  // The records of the week that ends with the day of the latest practice:
  // that day and the six before it.
  std::size_t lastWeekPractices = 0;
};
inline constexpr std::uint16_t RecentCount = 10;
[[nodiscard]] HistorySummary Summarise(const PracticeRecords& practices);

}  // namespace records
