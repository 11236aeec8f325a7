// records/key_file.hpp: the key file beside the result log: its name, the
// line of a practice, and its append.
//
// Every practice that adds its line to the log adds a line here, with what
// each key cost (practice/key_stats), so that the learner's weak keys can be
// shown and trained.  The file is plain ASCII text, for scripts too; lines
// end in CR LF, as the log's do:
//
//   # pnt keys 1
//   2004-01-03T09:01:20 ms=90000 mode=normal chars=a:45/2/9120,...
//       pairs=start+T:1/0/2500,T+h:1/0/180,... wrong=T>t:1,h>0x00:1
//
// (one line; broken here).  The first line names the format and its
// version; it is written when the file is new or empty.  A practice's line
// is its date and time to the second (when its last line closed, the log
// line's time), then fields NAME=VALUE apart by one blank; a later version
// may add fields, and a reader skips the names it does not know.  Version
// 1 has:
//
//   ms      the practice's own time in ms: its lines from their showing to
//           their Enter, the time stopped with Ctrl-Z left out
//   mode    what the practice trained: "normal", "focus" for lines that
//           favoured the learner's weakest keys, or "learn" for a practice
//           of a lesson (coach/lesson, records/lesson_record)
//   focus   with mode "focus", the characters its lines favoured, the
//           weakest first: KEY,KEY,...; a letter by its small letter, which
//           stands for its capital too
//   set     with mode "learn", the letters of the lesson's practice, in
//           the order they came in, then "'." once the apostrophe and the
//           period are in: "etaonhs"
//   next    with a set, the letters still to come, in the order they are
//           to come (the model's, when the practice was made); empty once
//           every letter is in
//   target  with a set, the lesson's target in characters a minute
//   keys    with a set of every letter, in the course past the letters
//           (pnt --learn --all-keys): the keys beyond the small letters
//           its lines held, in the order they came in, each by itself,
//           with "%", "," and "=" as "%" and two capital hex digits:
//           "'.TAI%2C"
//   ahead   with keys, the keys still to come, in the order they are to
//           come (the sample's, when the practice was made), written
//           alike; empty once every key is in
//   held    with keys, those of them held back (not at the target after
//           their practices, and favoured until they are), written alike
//   review  with keys, the keys (letters too) under review: they reached
//           the target once, are over it again, and are favoured until
//           they are back; written alike
//   file    with mode "text", a practice of the lines of a file
//           (text/pages): the file's name as the system has it, each byte
//           that is no printable ASCII, or is "%", "," or "=", as "%" and
//           two capital hex digits
//   line    with a file, the line where the practice's page began, from 1
//   column  with a file, the keys of that line before the page (0 at its
//           start; more where the page began inside a line cut in two)
//   sum     with a file, the sum of the page's opening, 8 small hex digits
//           (text::OpeningSum): the page is found by it in a changed file
//   chars   each character typed: KEY:HITS/MISSES/MS, and /SLOW when some
//           of its hits came after a pause of more than 10 s, whose time
//           is not in MS; a later version may add counts after them.  A
//           practice of focus or of a lesson adds /SLOW/SQUARES (SLOW 0
//           when none): the sum of the squares of its timed intervals in
//           units of 100 ms squared, rounded, which tells how widely they
//           spread; a reader of the first counts alone skips it
//   pairs   the same for each pair of the character before and the one due,
//           BEFORE+KEY; BEFORE is "start" at a line's first character
//   wrong   the wrong keys, DUE>TYPED:COUNT, most frequent first
//
// and after them, for a practice typed at a terminal, what its times tell
// (practice/key_times), each a number:
//
//   median       the median time of its right keys, in ms
//   p90          their 90th percentile, in ms
//   consistency  how evenly they came, 0..100
//   hesitations  the keys after a pause of more than 3 x the median
//   lostms       the time from the first wrong key at a character to its
//                right key, summed, in ms
//
// Lists are apart by ","; a list may be empty.  KEY is the character
// itself, "space" or "enter"; TYPED is any byte as TypedKeyName names it.
// Only entries with a count are written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/clock.hpp"
#include "console/name.hpp"
#include "practice/key_stats.hpp"
#include "records/result_log.hpp"

namespace records {

// The extension of the key file's name.
inline constexpr std::string_view KeyFileExtension = ".key";
// The key file of a log: its name, each form up to its first blank (as the
// file layer takes a name), with its extension replaced by ".key", or
// ".key" added where it has none.  The extension is what follows the last
// period of the name's last part (after its last "/" or "\"), when that
// period is not the part's first character: "pnt.log" and "pnt." give
// "pnt.key", "logs.d/pnt" gives "logs.d/pnt.key", ".pnt" gives
// ".pnt.key".  A log whose extension is "key" in any case keeps it and gets
// ".key" added ("pnt.key.key"), so that the key file is never the log.  A
// system form that does not fit is empty (no file has that name); a shown
// form that does not fit is cut before ".key".
[[nodiscard]] console::Name KeyFileName(const console::Name& log);

// The format's first line, and the fields of its lines.
inline constexpr std::string_view KeyFileFormat = "# pnt keys ";
inline constexpr std::string_view KeyFileVersion = "1";
inline constexpr char FieldSeparator = ' ';
inline constexpr char NameEnd = '=';
inline constexpr char EntrySeparator = ',';
inline constexpr char CountsLead = ':';
inline constexpr char CountSeparator = '/';
inline constexpr char PairJoin = practice::PairJoin;
inline constexpr char WrongJoin = '>';
inline constexpr std::string_view MsField = "ms";
inline constexpr std::string_view ModeField = "mode";
inline constexpr std::string_view CharsField = "chars";
inline constexpr std::string_view PairsField = "pairs";
inline constexpr std::string_view WrongField = "wrong";
inline constexpr std::string_view FocusField = "focus";
inline constexpr std::string_view SetField = "set";
inline constexpr std::string_view NextField = "next";
inline constexpr std::string_view TargetField = "target";
inline constexpr std::string_view MedianField = "median";
inline constexpr std::string_view P90Field = "p90";
inline constexpr std::string_view ConsistencyField = "consistency";
inline constexpr std::string_view HesitationsField = "hesitations";
inline constexpr std::string_view LostField = "lostms";
inline constexpr std::string_view KeysField = "keys";
inline constexpr std::string_view HeldField = "held";
inline constexpr std::string_view AheadField = "ahead";
inline constexpr std::string_view ReviewField = "review";
inline constexpr std::string_view NormalMode = "normal";
inline constexpr std::string_view FocusMode = "focus";
inline constexpr std::string_view LearnMode = "learn";
inline constexpr std::string_view TextMode = "text";
inline constexpr std::string_view FileField = "file";
inline constexpr std::string_view LineField = "line";
inline constexpr std::string_view ColumnField = "column";
inline constexpr std::string_view SumField = "sum";
inline constexpr std::size_t SumDigits = 8;
// The longest value of a file field, and the text fields at their longest.
inline constexpr std::size_t MaxFileFieldSize =
    3 * (console::SystemNameSize - 1);
inline constexpr std::size_t MaxTextFieldsSize =
    FileField.size() + 1 + MaxFileFieldSize + 1 + LineField.size() + 1 + 10 +
    1 + ColumnField.size() + 1 + 10 + 1 + SumField.size() + 1 + SumDigits;
// A practice of the whole keyboard's lines (--all-keys).
inline constexpr std::string_view AllKeysMode = "all";
// The longest mode's name.
inline constexpr std::size_t MaxModeNameSize = 6;
static_assert(NormalMode.size() <= MaxModeNameSize &&
              FocusMode.size() <= MaxModeNameSize &&
              LearnMode.size() <= MaxModeNameSize &&
              AllKeysMode.size() <= MaxModeNameSize);
// The most characters a focus field names.
inline constexpr std::size_t MaxFocusKeys = 8;
// The longest values of a lesson's fields: the set's 26 letters and "'.",
// the 26 to come, a target of 3 digits; and the three fields at their
// longest.
inline constexpr std::size_t MaxSetSize = 26 + 2;
inline constexpr std::size_t MaxNextSize = 26;
inline constexpr std::uint16_t MaxTargetValue = 999;
inline constexpr std::size_t MaxLessonFieldsSize =
    SetField.size() + 1 + MaxSetSize + 1 + NextField.size() + 1 + MaxNextSize +
    1 + TargetField.size() + 1 + 3;
// The figures of the times at their longest: two times of 32 bits, a
// consistency of 3 digits, a count of 16 bits and a sum of 64.
inline constexpr std::size_t MaxFiguresSize =
    MedianField.size() + P90Field.size() + ConsistencyField.size() +
    HesitationsField.size() + LostField.size() + 5 * 2 + 10 + 10 + 3 + 5 + 20;
// The course's keys: every key but the small letters, space and Enter;
// their field, that of those held back, three bytes a key at most, and
// that of the keys under review, the letters too.
inline constexpr std::size_t MaxCourseKeys = practice::KeyCount - 1 - 26 - 2;
inline constexpr std::size_t MaxCourseKeysSize = 3 * MaxCourseKeys;
inline constexpr std::size_t MaxReviewKeysSize = MaxCourseKeysSize + 26;
inline constexpr std::size_t MaxCourseFieldsSize =
    KeysField.size() + 1 + MaxCourseKeysSize + 1 + AheadField.size() + 1 +
    MaxCourseKeysSize + 1 + HeldField.size() + 1 + MaxCourseKeysSize + 1 +
    ReviewField.size() + 1 + MaxReviewKeysSize;
// YYYY-MM-DDTHH:MM:SS
inline constexpr std::size_t KeyDateTimeSize = 19;

// A practice of 10 lines of at most 128 keys has at most this many pairs;
// a line holds no more of them, nor more wrong keys than the most frequent
// MaxWrongEntries.
inline constexpr std::size_t MaxPairEntries = 10 * 128;
inline constexpr std::size_t MaxWrongEntries = 64;
// The longest line, CR LF included: each entry at its longest, a pair's
// counts of 16 and 32 bits, a character's the sums of its pairs.  A
// practice of English makes about 4 KB.
inline constexpr std::size_t MaxPairCountsSize = 5 + 1 + 5 + 1 + 10 + 1 + 5;
inline constexpr std::size_t MaxCharCountsSize =
    7 + 1 + 7 + 1 + 12 + 1 + 7 + 1 + 10;
inline constexpr std::size_t MaxKeyNameSize = practice::LongestKeyName;
inline constexpr std::size_t MaxKeyLineSize =
    KeyDateTimeSize + 1 + MsField.size() + 1 + 20 + 1 + ModeField.size() + 1 +
    MaxModeNameSize + 1 + FocusField.size() + 1 +
    MaxFocusKeys * (MaxKeyNameSize + 1) + 1 + MaxLessonFieldsSize + 1 +
    MaxCourseFieldsSize + 1 + MaxTextFieldsSize + 1 + CharsField.size() + 1 +
    (practice::KeyCount - 1) * (MaxKeyNameSize + 1 + MaxCharCountsSize + 1) +
    1 + PairsField.size() + 1 +
    MaxPairEntries * (2 * MaxKeyNameSize + 1 + 1 + MaxPairCountsSize + 1) + 1 +
    WrongField.size() + 1 +
    MaxWrongEntries *
        (MaxKeyNameSize + 1 + practice::TypedNameSize + 1 + 5 + 1) +
    MaxFiguresSize + 2;

// What a practice trained, as its line tells: its mode's name, the focus
// characters (at most MaxFocusKeys, 1..55) when there are any, and a
// lesson's letters when it has them (at most MaxSetSize bytes), with the
// letters to come (at most MaxNextSize) and its target (1..MaxTargetValue),
// and the page of a practice of a text file.
// The page of a text file that a practice typed: the file as its field
// names it (FileFieldOf), and where the page began, with its opening's sum.
struct TextPage {
  std::string_view file = {};
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  std::uint32_t sum = 0;
};
// name's system form as a file field into out; returns its length (0 for
// a name with no system form).
[[nodiscard]] std::size_t FileFieldOf(const console::Name& name,
                                      std::span<char, MaxFileFieldSize> out);

struct KeyLineMode {
  std::string_view name = NormalMode;
  std::span<const practice::KeyIndex> focus = {};
  std::string_view set = {};
  std::string_view next = {};
  std::uint16_t target = 0;
  // With a set, in the course past the letters: its keys (not empty),
  // those to come, those held back and under review, as their fields write them
  // (records/course_record).
  std::string_view keys = {};
  std::string_view ahead = {};
  std::string_view held = {};
  std::string_view review = {};
  TextPage text = {};  // with mode "text"
  // The figures of the keys' times go in only for keys a person typed at a
  // terminal: through a pipe the times are the pipe's.
  bool figures = false;
};

// Writes the line of a practice's keys, finished at finishedAt, CR LF
// included, into out; returns its length.  The focus field comes after the
// mode when mode names focus characters, then the set, the letters to come
// and the target when mode has a set, and the file, line, column and sum
// of its page for mode "text"; the figures of the times last, when mode
// asks for them and a key was typed.
// of its page for mode "text"; the course's keys and those held back
// after the target when mode has keys.
[[nodiscard]] std::size_t KeyLine(const practice::PracticeKeys& keys,
                                  const console::DateTime& finishedAt,
                                  const KeyLineMode& mode,
                                  std::span<char, MaxKeyLineSize> out);

// Appends the line of a completed practice to the key file of the log, in
// one try, with the format's first line before it when the file is new or
// empty: whole or not at all, on a line of its own, with the log's rules
// (console::FileMode::AppendLines).  Ok, InUse while another program holds
// the file (a later try may go), NotOpened or NotWritten.  The log's setting
// is left as it is.
LogStatus AppendKeyLine(const LogSetting& log,
                        const practice::PracticeKeys& keys,
                        const console::DateTime& finishedAt,
                        const KeyLineMode& mode);

}  // namespace records
