// records/log_reader.cpp: the result log read back, as records and as data.
#include "records/log_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "console/formatting.hpp"
#include "console/messages.hpp"
#include "console/time_units.hpp"
#include "records/calendar.hpp"
#include "records/line_feed.hpp"
#include "records/result_log.hpp"
#include "text/lines.hpp"

namespace records {

namespace {

constexpr std::uint8_t Cr = 0x0D;

// Counting a line's bytes stops here: no line this long is judged.
constexpr std::uint16_t LongLine = 256;
static_assert(LongLine > MaxPracticeLineLength);

// The data test's lines: what the generator writes, then CR LF.
constexpr std::uint16_t DataTestMinLength = text::LineBreakColumn;
constexpr std::uint16_t DataTestMaxLength = text::MaxLineLength;
static_assert(DataTestMaxLength + 2 < LongLine);
constexpr std::array<bool, 256> DataTestCharacters = [] {
  std::array<bool, 256> table{};
  for (std::size_t c = 'a'; c <= 'z'; ++c) table[c] = true;
  for (std::size_t c = 'A'; c <= 'Z'; ++c) table[c] = true;
  table[' '] = true;
  table['\''] = true;
  table['.'] = true;
  return table;
}();

// The integer digits RealToText writes for a practice's speed (below 76801)
// and miss rate (below 655351).
constexpr std::size_t SpeedDigits = 5;
constexpr std::size_t MissRateDigits = 6;
// The logged reals are kept in ten-thousandths: four decimals.
constexpr std::size_t Decimals = 4;
constexpr unsigned DecimalBase = 10;

// The score field: blanks stand for digits the score does not have.
constexpr std::size_t ScoreWidth = LogScoreWidth;
constexpr std::uint16_t ScoreCycle = 1000;  // the field keeps the score mod it
constexpr std::uint16_t ThreeDigitScore = 100;
constexpr std::uint16_t MaxScore = 0xFFFF;
// A miss rate of 10 % or more scores 0; a tenth of the speed per percent.
constexpr std::uint64_t MissRateLimit = 10 * RealUnit;
constexpr std::uint64_t ScoreDivisor = 10 * RealUnit * RealUnit;

// The log's two-digit years: 80 to 99 are 1980 to 1999, 00 to 79 are 2000
// to 2079.
constexpr int FirstCentury = FirstYear - FirstYear % CalendarYears;

bool IsDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }
int DigitOf(std::uint8_t b) { return b - '0'; }

// A field's bytes are read from the line at a known position.  The date
// and time stand last, in fixed places, with the miss rate's label before
// them; the reals, of variable length, lie between.
constexpr std::size_t DateLength = 14;  // YY-MM-DD HH:MM
constexpr std::size_t NoField = static_cast<std::size_t>(-1);
constexpr std::size_t ShortestPracticeLine =
    ScoreWidth + console::msg::LogPoints.size() + 1 +
    console::msg::LogSpeedUnit.size() + 1 + console::msg::LogDateLead.size() +
    DateLength;

static_assert(ShortestPracticeLine - 2 + (SpeedDigits + 1 + Decimals) +
                      (MissRateDigits + 1 + Decimals) + 1 ==
                  MaxPracticeLineLength,
              "the longest line: both reals in full, and CR");

bool Matches(const std::uint8_t* at, std::string_view text) {
  return std::memcmp(at, text.data(), text.size()) == 0;
}

// "   ", "  d", " dd" (d not 0 first) or "ddd": the least score they allow.
bool ScoreField(const std::uint8_t* field, std::uint16_t& least) {
  std::size_t blanks = 0;
  while (blanks < ScoreWidth && field[blanks] == ' ') ++blanks;
  int value = 0;
  for (std::size_t i = blanks; i < ScoreWidth; ++i) {
    if (!IsDigit(field[i])) return false;
    value = value * 10 + DigitOf(field[i]);
  }
  if (blanks == 0) {
    // Three digits: a leading 0 stands for a digit above them.
    if (field[0] == '0') value += ScoreCycle;
  } else if (blanks < ScoreWidth && field[blanks] == '0') {
    return false;  // a blank-filled number has no leading zero
  }
  least = static_cast<std::uint16_t>(value);
  return true;
}

// RealToText's text of a non-negative number with at most maxDigits integer
// digits, at bytes[at..end), in ten-thousandths.  Returns the position after
// it, or NoField.
std::size_t RealField(const std::uint8_t* bytes, std::size_t at,
                      std::size_t end, std::size_t maxDigits,
                      std::uint64_t& value) {
  std::size_t i = at;
  std::uint64_t whole = 0;
  while (i < end && IsDigit(bytes[i])) {
    whole = whole * 10 + static_cast<std::uint64_t>(DigitOf(bytes[i++]));
  }
  const std::size_t digits = i - at;
  if (digits == 0 || digits > maxDigits || (digits > 1 && bytes[at] == '0')) {
    return NoField;
  }
  std::uint64_t fraction = 0;
  std::size_t decimals = 0;
  if (i < end && bytes[i] == '.') {
    ++i;
    while (i < end && IsDigit(bytes[i]) && decimals <= Decimals) {
      fraction =
          fraction * 10 + static_cast<std::uint64_t>(DigitOf(bytes[i++]));
      ++decimals;
    }
    // RealToText drops trailing zeros, and the point with them.
    if (decimals == 0 || decimals > Decimals || bytes[i - 1] == '0') {
      return NoField;
    }
  }
  for (std::size_t k = decimals; k < Decimals; ++k) fraction *= 10;
  value = whole * RealUnit + fraction;
  return i;
}

// "YY-MM-DD HH:MM" of a real date and time, as minutes since 1980.
bool DateField(const std::uint8_t* date, std::uint32_t& minute) {
  // Two digits at each of these places, each pair but the last followed by
  // its separator.
  constexpr std::array<std::size_t, 5> Pairs = {0, 3, 6, 9, 12};
  constexpr std::string_view Separators = "-- :";
  static_assert(Pairs.back() + 2 == DateLength);
  std::array<int, Pairs.size()> values{};
  for (std::size_t k = 0; k < Pairs.size(); ++k) {
    const std::uint8_t high = date[Pairs[k]];
    const std::uint8_t low = date[Pairs[k] + 1];
    if (!IsDigit(high) || !IsDigit(low)) return false;
    values[k] = DigitOf(high) * 10 + DigitOf(low);
    if (k < Separators.size() &&
        date[Pairs[k] + 2] != static_cast<std::uint8_t>(Separators[k])) {
      return false;
    }
  }
  const auto [yy, month, day, hour, min] = values;
  const int year =
      FirstCentury + yy + (yy < FirstYear % CalendarYears ? CalendarYears : 0);
  const std::optional<std::uint32_t> m = MinuteOf(year, month, day, hour, min);
  if (m) minute = *m;
  return m.has_value();
}

// The score that loggedScore allows nearest to what the practice computes
// from the logged speed and miss rate.
std::uint16_t RecomputedScore(const PracticeRecord& r) {
  if (r.loggedScore < ThreeDigitScore) return r.loggedScore;
  std::uint64_t formula = 0;
  if (r.missRate < MissRateLimit) {
    formula = r.speed * (MissRateLimit - r.missRate) / ScoreDivisor;
  }
  const std::uint64_t estimate = std::min<std::uint64_t>(formula, MaxScore);
  if (estimate <= r.loggedScore) return r.loggedScore;
  const std::uint64_t below =
      estimate - (estimate - r.loggedScore) % ScoreCycle;
  const std::uint64_t above = below + ScoreCycle;
  const bool takeAbove =
      above <= MaxScore && above - estimate < estimate - below;
  return static_cast<std::uint16_t>(takeAbove ? above : below);
}

// The whole line, without its line end, as a practice's record.
bool ParsePracticeLine(const std::uint8_t* bytes, std::size_t length,
                       PracticeRecord& r) {
  using console::msg::LogDateLead;
  using console::msg::LogPoints;
  using console::msg::LogSpeedUnit;
  if (length < ShortestPracticeLine) return false;
  const std::size_t dateAt = length - DateLength;
  const std::size_t leadAt = dateAt - LogDateLead.size();
  std::uint64_t speed = 0;
  if (!ScoreField(bytes, r.loggedScore) ||
      !Matches(bytes + ScoreWidth, LogPoints) ||
      !Matches(bytes + leadAt, LogDateLead) ||
      !DateField(bytes + dateAt, r.minute)) {
    return false;
  }
  std::size_t at = RealField(bytes, ScoreWidth + LogPoints.size(), leadAt,
                             SpeedDigits, speed);
  if (at == NoField || leadAt - at < LogSpeedUnit.size() ||
      !Matches(bytes + at, LogSpeedUnit)) {
    return false;
  }
  at = RealField(bytes, at + LogSpeedUnit.size(), leadAt, MissRateDigits,
                 r.missRate);
  if (at != leadAt) return false;
  static_assert(SpeedDigits + Decimals <= 9, "a speed fits 32 bits");
  r.speed = static_cast<std::uint32_t>(speed);
  r.score = RecomputedScore(r);
  return true;
}

// Keeps r after the records kept; beyond MaxPractices, in the oldest's
// place.
void Keep(LogReader& reader, const PracticeRecord& r) {
  if (reader.outOfMemory) return;
  PracticeRecords& kept = reader.practices;
  if (kept.count == MaxPractices) {
    kept.first = (kept.first + 1) % MaxPractices;
    --kept.count;
    ++reader.droppedPractices;
  }
  const std::size_t place = (kept.first + kept.count) % MaxPractices;
  console::Zeroed<PracticeBlock>& block =
      kept.blocks[place / PracticeBlockSize];
  if (block.value == nullptr) {
    block = console::TakeZeroed<PracticeBlock>();
    if (block.value == nullptr) {
      reader.outOfMemory = true;
      return;
    }
  }
  block.value->records[place % PracticeBlockSize] = r;
  ++kept.count;
}

// Adds count bytes of the current line (no LF among them).
void AddToLine(LogReader& reader, const std::uint8_t* bytes,
               std::size_t count) {
  const std::size_t room = LongLine - reader.lineLength;
  if (room == 0 || count == 0) return;
  const std::size_t n = std::min(count, room);
  if (reader.lineLength < MaxPracticeLineLength) {
    std::memcpy(reader.line.data() + reader.lineLength, bytes,
                std::min(n, MaxPracticeLineLength - reader.lineLength));
  }
  // Only a line of data test characters from its start can be one.
  if (reader.lineTextRun == reader.lineLength) {
    std::size_t run = 0;
    while (run < n && DataTestCharacters[bytes[run]]) ++run;
    reader.lineTextRun = static_cast<std::uint16_t>(reader.lineTextRun + run);
  }
  reader.lineLength = static_cast<std::uint16_t>(reader.lineLength + n);
  reader.lineLastByte = bytes[n - 1];
}

// Judges the line read, with its line end: CR LF, LF alone (as an editor
// may leave the log), or for the file's last line what it has of one (CR,
// or nothing); and starts the next.
void EndLine(LogReader& reader) {
  const std::size_t length = reader.lineLength;
  const bool endsWithCr = length > 0 && reader.lineLastByte == Cr;
  const std::size_t text = endsWithCr ? length - 1 : length;
  PracticeRecord r;
  if (text <= MaxPracticeLineLength &&
      ParsePracticeLine(reader.line.data(), text, r)) {
    Keep(reader, r);
  } else {
    ++reader.skippedLines;
    if (reader.lineTextRun == text && text >= DataTestMinLength &&
        text <= DataTestMaxLength) {
      ++reader.dataTestLines;
    }
  }
  reader.lineLength = 0;
  reader.lineTextRun = 0;
  reader.lineLastByte = 0;
}

// The lowest places digits of value, zero-filled.
void PutDigits(char*& out, unsigned value, std::size_t places) {
  console::FixedDigits(value, DecimalBase, '0', std::span(out, places));
  out += places;
}

void PutReal(char*& out, double value) {
  std::array<char, console::RealTextSize> text{};
  console::RealToText(value, text);
  const std::size_t n = std::strlen(text.data());
  std::memcpy(out, text.data(), n);
  out += n;
}

}  // namespace

const PracticeRecord& PracticeAt(const PracticeRecords& practices,
                                 std::size_t i) {
  const std::size_t place = (practices.first + i) % MaxPractices;
  return practices.blocks[place / PracticeBlockSize]
      .value->records[place % PracticeBlockSize];
}

bool Feed(LogReader& reader, std::span<const std::uint8_t> bytes) {
  FeedLines(
      reader.markHeld, bytes,
      [&reader](std::span<const std::uint8_t> part) {
        AddToLine(reader, part.data(), part.size());
      },
      [&reader] { EndLine(reader); });
  return !reader.outOfMemory;
}

bool Finish(LogReader& reader) {
  reader.markHeld = false;
  if (reader.lineLength > 0) EndLine(reader);
  return !reader.outOfMemory;
}

std::size_t CsvRow(const PracticeRecord& record,
                   std::span<char, CsvRowSize> out) {
  char* at = out.data();
  at += IsoDate(record.minute, true, out.first<IsoDateTimeSize>());
  *at++ = ',';
  at = std::to_chars(at, out.data() + out.size(), record.score).ptr;
  *at++ = ',';
  if (record.loggedScore < ThreeDigitScore) {
    at = std::to_chars(at, out.data() + out.size(), record.loggedScore).ptr;
  } else {
    PutDigits(at, record.loggedScore % ScoreCycle, ScoreWidth);
  }
  *at++ = ',';
  PutReal(at, RealOf(record.speed));
  *at++ = ',';
  PutReal(at, RealOf(record.missRate));
  *at++ = ',';
  PutReal(at, RealOf(record.speed) / CharactersPerWord);
  *at++ = '\r';
  *at++ = '\n';
  return static_cast<std::size_t>(at - out.data());
}

HistorySummary Summarise(const PracticeRecords& practices) {
  HistorySummary s;
  s.practices = practices.count;
  if (practices.count == 0) return s;
  const PracticeRecord& oldest = PracticeAt(practices, 0);
  s.firstMinute = oldest.minute;
  s.lastMinute = oldest.minute;
  s.bestSpeedMinute = oldest.minute;
  s.bestScoreMinute = oldest.minute;
  for (std::size_t i = 0; i < practices.count; ++i) {
    const PracticeRecord& r = PracticeAt(practices, i);
    s.firstMinute = std::min(s.firstMinute, r.minute);
    s.lastMinute = std::max(s.lastMinute, r.minute);
    if (r.speed > s.bestSpeed) {
      s.bestSpeed = r.speed;
      s.bestSpeedMinute = r.minute;
    }
    if (r.score > s.bestScore) {
      s.bestScore = r.score;
      s.bestScoreMinute = r.minute;
    }
  }
  using console::DaysPerWeek;
  using console::MinutesPerDay;
  const std::uint32_t lastDay = s.lastMinute / MinutesPerDay;
  for (std::size_t i = 0; i < practices.count; ++i) {
    if (lastDay - PracticeAt(practices, i).minute / MinutesPerDay <
        DaysPerWeek) {
      ++s.lastWeekPractices;
    }
  }
  const std::size_t recent = std::min<std::size_t>(RecentCount, s.practices);
  const std::size_t earlier =
      std::min<std::size_t>(RecentCount, s.practices - recent);
  s.recentCount = static_cast<std::uint16_t>(recent);
  s.earlierCount = static_cast<std::uint16_t>(earlier);
  for (std::size_t i = 0; i < recent + earlier; ++i) {
    const PracticeRecord& r = PracticeAt(practices, practices.count - 1 - i);
    (i < recent ? s.recentScoreSum : s.earlierScoreSum) += r.score;
  }
  return s;
}

}  // namespace records
