// Tests of the key file read back: lines the practice writes read whole, in
// blocks of any size; a table of hostile files, each of whose lines is a
// practice, the format's line or skipped; the latest practices against
// those before; a week's time.
#include "records/key_reader.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace {

using practice::KeyIndex;

// The reader keeps times as whole minutes, so dividing one by this gives its day number since
// 1980-01-01.
constexpr std::uint32_t MinutesPerDay = 24 * 60;

// The cast to an unsigned byte comes first, because a plain char may be signed and a byte above
// 0x7F would otherwise be widened from a negative value.
KeyIndex Ix(char c) {
  return practice::KeyIndexOf(static_cast<std::uint8_t>(c));
}

// Feeds the file in pieces of block bytes and then finishes the reader, so the sums returned are
// final. A block of 0 means the whole file in one piece. The reader is made on the heap because it
// holds whole tables inside itself, by pair of keys and by key and typed byte.
std::unique_ptr<records::KeyReader> Read(std::string_view file,
                                         std::size_t block = 0) {
  auto reader = std::make_unique<records::KeyReader>();
  const std::span<const std::uint8_t> bytes(
      reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  // One more than the size lets a single turn take everything, and keeps the step above zero for
  // an empty file too, where the loop feeds nothing and only the finish runs.
  if (block == 0) block = bytes.size() + 1;
  // The last piece is cut to the bytes left, since subspan must not be asked for more than the
  // span holds.
  for (std::size_t at = 0; at < bytes.size(); at += block) {
    records::FeedKeys(*reader,
                      bytes.subspan(at, std::min(block, bytes.size() - at)));
  }
  // Until this call the reader can't know that no more bytes follow, so a last line without its
  // line end can be judged only now. The sums are to be compared after it, not before.
  records::FinishKeys(*reader);
  return reader;
}

// Four counts in the order in which the key file writes them, so that an expected value in a test
// can be read straight against the text of a line. Equality and printing are what EXPECT_EQ needs
// of it.
struct Totals {
  std::uint64_t hits, misses, ms, slow;
  bool operator==(const Totals&) const = default;
};
// Copies field by field because practice::KeyTotals declares slow before ms. Filling one from the
// other by position would swap the two.
Totals Of(const practice::KeyTotals& t) {
  return {t.hits, t.misses, t.ms, t.slow};
}
// GoogleTest finds this by the argument's type and uses it in failure messages, so a mismatch
// shows as 4/6/18360/0 and not as raw bytes.
void PrintTo(const Totals& t, std::ostream* os) {
  *os << t.hits << "/" << t.misses << "/" << t.ms << "/" << t.slow;
}

// This line counts neither as a practice nor as skipped, so tests may put it before their lines
// without changing the expected counts.
const std::string Header = "# pnt keys 1\r\n";
// A line as the practice writes it (key_file_test has its making).
const std::string Line =
    "2004-01-03T09:01:20 ms=90000 mode=normal "
    "chars=e:2/0/95/1,h:2/3/9180,T:1/0/2500,enter:2/3/610 "
    "pairs=start+h:1/2/9000,start+T:1/0/2500,e+enter:2/3/610,"
    "h+e:2/0/95/1,T+h:1/1/180 "
    "wrong=h>space:2,enter>0x2c:2,T>t:1,enter>0x00:1\r\n";

// How the bytes are cut must not change a sum, so the same expectations are run for each block
// size.
TEST(KeyReader, ReadsALineAsThePracticeWritesItInBlocksOfAnySize) {
  // The line stands twice to show that counts add up over practices: each expected sum below is
  // double the number in Line.
  const std::string file = Header + Line + Line;
  // 0 feeds the file whole, and so does 4096, which is more than its length. 1 parts every
  // neighbouring pair of bytes, the CR from its LF among them, and the sizes between cut names and
  // numbers at changing places.
  for (const std::size_t block :
       std::array<std::size_t, 6>{0, 1, 2, 7, 64, 4096}) {
    SCOPED_TRACE(block);
    const auto r = Read(file, block);
    EXPECT_EQ(r->practices, 2u);
    EXPECT_EQ(r->skippedLines, 0u);
    EXPECT_EQ(r->practiceMs, 180000u);
    // h:2/3/9180 is 2 hits, 3 misses and 9180 ms. A line without a fourth count has no slow hits.
    EXPECT_EQ(Of(r->chars[Ix('h')]), (Totals{4, 6, 18360, 0}));
    // The fourth count of e:2/0/95/1 is the slow hits, those counted but left out of the time, so
    // the 95 ms belong to the one other hit.
    EXPECT_EQ(Of(r->chars[Ix('e')]), (Totals{4, 0, 190, 2}));
    EXPECT_EQ(Of(r->chars[practice::EnterKey]), (Totals{4, 6, 1220, 0}));
    EXPECT_EQ(Of(r->chars[Ix('a')]), (Totals{0, 0, 0, 0}));
    // The first index is the key before and the second the key due. LineStart stands for no key
    // before, which the file writes as start.
    EXPECT_EQ(Of(r->pairs[practice::LineStart][Ix('T')]),
              (Totals{2, 0, 5000, 0}));
    EXPECT_EQ(Of(r->pairs[Ix('T')][Ix('h')]), (Totals{2, 2, 360, 0}));
    // The first index is the key that was due, the second the byte typed in its place, so this is
    // h>space:2 read twice.
    EXPECT_EQ(r->wrong[Ix('h')][' '], 4u);
    // The file writes a typed comma as 0x2c because a bare comma parts the entries of a list. The
    // reader turns it back into the byte.
    EXPECT_EQ(r->wrong[practice::EnterKey][','], 4u);
    EXPECT_EQ(r->wrong[practice::EnterKey][0x00], 2u);
    EXPECT_EQ(r->wrong[Ix('T')]['t'], 2u);
    // 2004-01-03 09:01, in minutes since 1980-01-01.
    EXPECT_EQ(r->firstMinute, 12626461u);
    EXPECT_EQ(r->lastMinute, 12626461u);
  }
}

// A line of the first version from its fields: the date, then ms, mode,
// chars, pairs and wrong as given, and more after them.
std::string Fields(std::string_view ms, std::string_view chars = "",
                   std::string_view pairs = "", std::string_view wrong = "",
                   std::string_view more = "") {
  // No line end is added, so a caller can still put bytes after the line. An argument left out
  // gives a field that is there but empty, which the reader takes for chars, pairs and wrong.
  return "2004-01-03T09:01:20 ms=" + std::string(ms) +
         " mode=normal chars=" + std::string(chars) +
         " pairs=" + std::string(pairs) + " wrong=" + std::string(wrong) +
         std::string(more);
}

// Each file holds a good line, the line of the case, and the good line
// again: the case's line is a practice, skipped, or the format's own.
TEST(KeyReader, EveryLineIsAPracticeOrSkippedWhateverItsBytes) {
  // The loop below adds the line end itself. The first 200 bytes of this end within "enter>0x2", a
  // wrong key with neither its full name nor its count, which makes the cut line a damaged one.
  const std::string good = Line.substr(0, Line.size() - 2);
  const std::string date = "2004-01-03T09:01:20";
  // The blank at the front parts these fields from the date. The case of two blanks puts one more
  // before it.
  const std::string rest = " ms=5 mode=normal chars= pairs= wrong=";
  struct Case {
    const char* what;
    std::string line;
    int practices;  // of the case's line: 1, or 0 when skipped or the format's
    // Never true together with practices 1, since a line adds to one of the two counters at most.
    bool skipped;
  };
  // Unknown fields and counts after the fourth are passed over and the order of fields is free,
  // but ms, mode, chars, pairs and wrong must each be there once. The time may be at most 10 s for
  // each hit that is not slow: a:3/0/20000/1 has two of those, so 20000 ms is taken and 20001 is
  // not. ms ends at 4294967295, about 49.7 days. A byte has one spelling, so a>0x61 is refused
  // where a>a would name the same byte.
  const Case cases[] = {
      {"the least line", Fields("0"), 1, false},
      {"the fields in another order",
       date + " wrong= pairs= chars= mode=normal ms=5", 1, false},
      {"fields of a later version", Fields("5", "", "", "", " speed=12 ok="), 1,
       false},
      {"a field of a later version first", date + " x=1" + rest, 1, false},
      {"counts of a later version", Fields("5", "a:1/0/5/0/7/8"), 1, false},
      {"a mode of a later version",
       date + " ms=5 mode=focus:e,t chars= pairs= wrong=", 1, false},
      {"a focus practice",
       date + " ms=5 mode=focus focus=d,space,',. chars= pairs= wrong=", 1,
       false},
      {"eight focus characters",
       date + " ms=5 mode=focus focus=a,b,c,d,e,f,g,h chars= pairs= wrong=", 1,
       false},
      {"a focus field of a normal practice",
       date + " ms=5 mode=normal focus=d chars= pairs= wrong=", 1, false},
      {"a leap second", "2004-12-31T23:59:60" + rest, 1, false},
      {"a leap day", "2004-02-29T10:00:00" + rest, 1, false},
      {"the latest year", "2079-12-31T23:59:59" + rest, 1, false},
      {"the longest practice", Fields("4294967295"), 1, false},
      {"a count of 32 bits", Fields("5", "a:4294967295/4294967295/0"), 1,
       false},
      {"10 s for each timed hit", Fields("5", "a:3/0/20000/1"), 1, false},
      {"the format's line", "# pnt keys 1", 0, false},
      {"a later version's first line", "# pnt keys 12", 0, false},
      {"an empty line", "", 0, true},
      {"a blank", " ", 0, true},
      {"the line cut short", good.substr(0, 200), 0, true},
      {"the line cut in its pairs", good.substr(0, good.find(" wrong=")), 0,
       true},
      {"the date alone", date, 0, true},
      {"no ms", date + " mode=normal chars= pairs= wrong=", 0, true},
      {"no mode", date + " ms=5 chars= pairs= wrong=", 0, true},
      {"no chars", date + " ms=5 mode=normal pairs= wrong=", 0, true},
      {"no pairs", date + " ms=5 mode=normal chars= wrong=", 0, true},
      {"no wrong keys", date + " ms=5 mode=normal chars= pairs=", 0, true},
      {"ms twice", Fields("5", "", "", "", " ms=5"), 0, true},
      {"chars twice", Fields("5", "", "", "", " chars="), 0, true},
      {"an empty mode", date + " ms=5 mode= chars= pairs= wrong=", 0, true},
      {"an empty focus",
       date + " ms=5 mode=focus focus= chars= pairs= wrong=", 0, true},
      {"focus twice",
       date + " ms=5 mode=focus focus=d focus=u chars= pairs= wrong=", 0, true},
      {"nine focus characters",
       date + " ms=5 mode=focus focus=a,b,c,d,e,f,g,h,i chars= pairs= wrong=",
       0, true},
      // The whole keyboard's focus names any character of its lines.
      {"a capital, a digit and a comma in focus",
       date + " ms=5 mode=focus focus=D,7,comma chars= pairs= wrong=", 1,
       false},
      {"a comma as itself in focus",
       date + " ms=5 mode=focus focus=D,, chars= pairs= wrong=", 0, true},
      {"enter in focus",
       date + " ms=5 mode=focus focus=enter chars= pairs= wrong=", 0, true},
      {"the start in focus",
       date + " ms=5 mode=focus focus=start chars= pairs= wrong=", 0, true},
      {"an unknown focus character",
       date + " ms=5 mode=focus focus=d,dd chars= pairs= wrong=", 0, true},
      {"a focus list that ends in a comma",
       date + " ms=5 mode=focus focus=d, chars= pairs= wrong=", 0, true},
      {"ms with a leading zero", Fields("05"), 0, true},
      {"ms negative", Fields("-5"), 0, true},
      {"a practice of more than 49 days", Fields("4294967296"), 0, true},
      {"a field without a name", Fields("5", "", "", "", " =3"), 0, true},
      {"a field without its =", Fields("5", "", "", "", " pai"), 0, true},
      {"two blanks", date + " " + rest, 0, true},
      {"a blank at the end", Fields("5") + " ", 0, true},
      {"a date of no day", "2004-02-30T10:00:00" + rest, 0, true},
      {"a year before 1980", "1979-12-31T23:59:59" + rest, 0, true},
      {"a year after 2079", "2080-01-01T00:00:00" + rest, 0, true},
      {"hour 24", "2004-01-03T24:00:00" + rest, 0, true},
      {"second 61", "2004-01-03T09:01:61" + rest, 0, true},
      {"a blank for the T", "2004-01-03 09:01:20" + rest, 0, true},
      {"a short date", "2004-1-03T09:01:20" + rest, 0, true},
      {"an unknown key", Fields("5", "x1:1/0/0"), 0, true},
      {"the start as a character", Fields("5", "start:1/0/0"), 0, true},
      {"a space as itself", Fields("5", " :1/0/0"), 0, true},
      {"two counts", Fields("5", "a:1/0"), 0, true},
      {"more slow hits than hits", Fields("5", "a:1/0/5/2"), 0, true},
      {"more than 10 s for a timed hit", Fields("5", "a:3/0/20001/1"), 0, true},
      {"a count past 32 bits", Fields("5", "a:4294967296/0/5"), 0, true},
      {"a count with a leading zero", Fields("5", "a:01/0/5"), 0, true},
      {"a list that ends in a comma", Fields("5", "a:1/0/5,"), 0, true},
      {"counts that end in a slash", Fields("5", "a:1/0/5/"), 0, true},
      {"an empty entry", Fields("5", "a:1/0/5,,b:1/0/5"), 0, true},
      {"a pair ending at the start", Fields("5", "", "a+start:1/0/5"), 0, true},
      {"a pair of three", Fields("5", "", "a+b+c:1/0/5"), 0, true},
      {"a pair without its join", Fields("5", "", "ab:1/0/5"), 0, true},
      {"a wrong key of no name", Fields("5", "", "", "a>0x1G:1"), 0, true},
      {"a wrong key named twice over", Fields("5", "", "", "a>0x61:1"), 0,
       true},
      {"a character twice", Fields("5", "a:20/0/2000,a:20/0/2000"), 0, true},
      {"a character twice apart", Fields("5", "a:1/0/5,b:1/0/5,a:1/0/5"), 0,
       true},
      {"a pair twice", Fields("5", "", "a+b:1/0/5,start+b:1/0/5,a+b:2/0/9"), 0,
       true},
      {"a wrong key twice", Fields("5", "", "", "a>b:1,a>space:1,a>b:1"), 0,
       true},
      {"a key and its capital", Fields("5", "a:1/0/5,A:1/0/5"), 1, false},
      {"one key in each list", Fields("5", "a:1/0/5", "start+a:1/0/5", "a>s:1"),
       1, false},
      {"a wrong key at the start", Fields("5", "", "", "start>a:1"), 0, true},
      {"a wrong key without a count", Fields("5", "", "", "a>b"), 0, true},
      {"a NUL", Fields("5") + std::string(1, '\0'), 0, true},
      {"an end-of-file mark in the middle", Fields("5") + "\x1a", 0, true},
      {"the format's line without its version", "# pnt keys", 0, true},
      {"another format", "# pnt keys one", 0, true},
      {"a version 0", "# pnt keys 0", 0, true},
      {"a version of a leading zero", "# pnt keys 01", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The good line before shows that the case's line takes nothing back, and the one after it
    // that reading goes on at the next line end, whatever the bytes between.
    const auto r = Read(Header + Line + c.line + "\r\n" + Line);
    EXPECT_EQ(r->practices, 2u + static_cast<unsigned>(c.practices));
    EXPECT_EQ(r->skippedLines, c.skipped ? 1u : 0u);
    // T>t:1 stands near the end of Line and in no case's line, so 2 comes from the two good lines
    // alone, read nearly to their ends.
    EXPECT_EQ(r->wrong[Ix('T')]['t'], 2u) << "the good lines are read whole";
  }
}

// A focus practice is told by its mode, and its counts go to the keys its focus field names.
// Practices of other modes add to the general sums but must leave the focus sums alone.
TEST(KeyReader, KeepsEachFocusCharactersFirstAndLatestFocusPractice) {
  // All five lines have the same date, so which practice is first or latest follows from their
  // order in the file.
  const std::string date = "2004-01-03T09:01:20 ms=5 ";
  const std::string file =
      Header + date + "mode=normal chars=d:20/1/4000 pairs= wrong=\r\n" + date +
      "mode=focus focus=d,u chars=d:10/2/3000,u:4/0/800,D:5/0/2000 pairs= "
      "wrong=\r\n" +
      date + "mode=normal focus=u chars=u:9/9/900 pairs= wrong=\r\n" +
      // A focus that names d twice counts it once.
      date +
      "mode=focus focus=d,space,d chars=d:30/0/6000,space:50/1/5000 pairs= "
      "wrong=\r\n" +
      // A focus practice without its focus field favoured nothing known.
      date + "mode=focus chars=d:1/0/100 pairs= wrong=\r\n";
  const auto r = Read(file);
  // Ends the test at once if a line was skipped, since the focus sums would then be missing a
  // practice and say nothing useful.
  ASSERT_EQ(r->practices, 5u);
  // The second, fourth and fifth lines. The third names u in a focus field, but its mode is
  // normal. The fifth counts here though it adds to no key.
  EXPECT_EQ(r->focusPractices, 3u);
  struct Case {
    KeyIndex key;
    std::uint64_t practices;
    Totals first, latest;
  };
  // A letter's focus sums take in its capital: d's first is d:10/2/3000 and D:5/0/2000 together,
  // 15/2/5000, while D itself keeps zeros. u was in focus once, so its first and latest are the
  // same 4/0/800, without the 9/9/900 of the normal practice. e was never in focus.
  const Case cases[] = {
      {Ix('d'), 2, {15, 2, 5000, 0}, {30, 0, 6000, 0}},
      {Ix('u'), 1, {4, 0, 800, 0}, {4, 0, 800, 0}},
      {practice::SpaceKey, 1, {50, 1, 5000, 0}, {50, 1, 5000, 0}},
      {Ix('D'), 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {Ix('e'), 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    EXPECT_EQ(r->focusedIn[c.key], c.practices);
    EXPECT_EQ(Of(r->firstFocused[c.key]), c.first);
    EXPECT_EQ(Of(r->latestFocused[c.key]), c.latest);
  }
}

// A line counts as whole only once its LF has come, with or without a CR before it. An end-of-file
// mark is forgiven only as the very last byte.
TEST(KeyReader, LinesEndAsAnEditorMayLeaveThem) {
  struct Case {
    const char* what;
    std::string file;
    int practices, skipped;
  };
  const std::string lf = Line.substr(0, Line.size() - 2) + "\n";
  const std::string bare = Line.substr(0, Line.size() - 2);
  // With two marks at the end only the last is dropped. The one before it is then a line without
  // its end, and so is skipped. A mark straight after bare is dropped as well, but does not stand
  // in for the line end that bare lacks.
  const Case cases[] = {
      {"LF alone", Header + lf + lf, 2, 0},
      // Every practice's line is added whole, with its line end: one
      // without it was cut short.
      {"no line end at the end", Header + Line + bare, 1, 1},
      {"CR alone at the end", Header + Line + bare + "\r", 1, 1},
      {"the format's line without its line end", "# pnt keys 1", 0, 0},
      {"an end-of-file mark at the end", Header + Line + "\x1a", 1, 0},
      {"a line, then a mark", Header + Line + bare + "\x1a", 1, 1},
      {"no format's line", Line + Line, 2, 0},
      {"nothing at all", "", 0, 0},
      {"a mark alone", "\x1a", 0, 0},
      {"a mark after the mark", Header + Line + "\x1a\x1a", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // In blocks of one byte a CR or a mark comes alone, before the reader can know whether
    // anything follows it. The outcome has to match that of the file fed whole.
    for (const std::size_t block : std::array<std::size_t, 2>{0, 1}) {
      const auto r = Read(c.file, block);
      EXPECT_EQ(r->practices, static_cast<unsigned>(c.practices));
      EXPECT_EQ(r->skippedLines, static_cast<unsigned>(c.skipped));
    }
  }
}

// A line of more bytes than the reader keeps is skipped without being
// kept, and so are lines of more entries than the practice writes; the
// lines after them are read.
TEST(KeyReader, LinesLongerThanAnyPracticesAreSkipped) {
  // Each pair and each wrong key once: one named twice damages its line.
  const auto name = [](std::size_t key) {
    // Copies the name into a string so that the pieces below can be joined with +, which a
    // string_view does not offer here.
    return std::string(practice::KeyName(static_cast<KeyIndex>(key)));
  };
  constexpr std::size_t Letters = 26;
  std::string manyPairs;
  // The loop runs up to and including the limit, which makes one entry more than a line may have.
  for (std::size_t i = 0; i <= records::MaxPairEntries; ++i) {
    if (i != 0) manyPairs += ',';
    // Dividing and taking the remainder gives each i a pair of its own: 0 is start+a, 25 is
    // start+z, 26 is a+a and 27 is a+b. The key before must stay a real key, so i / Letters has to
    // remain below practice::KeyCount.
    manyPairs += name(i / Letters) + "+" +
                 name(practice::FirstSmall + i % Letters) + ":1/0/5";
  }
  std::string manyWrong;
  for (std::size_t i = 0; i <= records::MaxWrongEntries; ++i) {
    if (i != 0) manyWrong += ',';
    manyWrong += name(practice::FirstSmall + i) + ">b:1";
  }
  const std::string pairs = Fields("5", "", manyPairs);
  const std::string wrong = Fields("5", "", "", manyWrong);
  // note is a field the reader doesn't know and passes over, so its value can be of any length
  // without damaging the line.
  const std::string least = Fields("5") + " note=";
  // Filled up to exactly the limit. The line end is added later, so the limit is one on the bytes
  // before it.
  const std::string longest =
      least + std::string(records::MaxReadLineSize - least.size(), 'x');
  // A single byte more, so the two cases stand on either side of the limit.
  const std::string tooLong = longest + "x";
  ASSERT_EQ(longest.size(), records::MaxReadLineSize);
  struct Case {
    const char* what;
    std::string line;
    int practices;
  };
  const Case cases[] = {
      {"one pair too many", pairs, 0},
      {"one wrong key too many", wrong, 0},
      {"the longest line kept", longest, 1},
      {"a line longer than that", tooLong, 0},
      {"a megabyte without a line end", std::string(1 << 20, 'x'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The megabyte is 256 times the block of 4096 bytes, so its line is met over many feeds, and
    // the good line after it shows that the reader finds its way back at the LF.
    const auto r = Read(Line + c.line + "\n" + Line, 4096);
    EXPECT_EQ(r->practices, 2u + static_cast<unsigned>(c.practices));
    EXPECT_EQ(r->skippedLines, c.practices == 0 ? 1u : 0u);
  }
  // Its pairs to the most a practice has: read.
  manyPairs.resize(manyPairs.rfind(','));
  // Cutting at the last comma took off the one entry too many, so the line now holds exactly
  // MaxPairEntries pairs.
  const auto r = Read(Fields("5", "", manyPairs) + "\n");
  EXPECT_EQ(r->practices, 1u);
  std::uint64_t hits = 0;
  for (const auto& before : r->pairs) {
    for (const practice::KeyTotals& t : before) hits += t.hits;
  }
  // Each entry has one hit, so the sum of hits is the number of entries read. One lost or counted
  // twice would show.
  EXPECT_EQ(hits, records::MaxPairEntries);
  // These are the entries of i = 0 and, below, of i = 27, which show that pairs land in the right
  // places and not only in the right number.
  EXPECT_EQ(r->pairs[practice::LineStart][Ix('a')].hits, 1u);
  EXPECT_EQ(r->pairs[Ix('a')][Ix('b')].hits, 1u);
}

// One practice on the given day of January 2004, with hits of a alone at 100 ms each. The day is
// written in two digits, as the date's form demands.
std::string PracticeOn(int day, int ms, int hits) {
  std::array<char, 128> line{};
  // A line from the arguments used here is below 80 bytes. snprintf would cut a longer one at the
  // array's size, and the line would lose its line end.
  std::snprintf(line.data(), line.size(),
                "2004-01-%02dT10:00:00 ms=%d mode=normal chars=a:%d/0/%d "
                "pairs= wrong=\r\n",
                day, ms, hits, 100 * hits);
  return line.data();
}

TEST(KeyReader, KeepsTheLatestTenPracticesApartAndAWeeksTime) {
  // Twelve practices, one a day from 2004-01-01, the n-th of n hits.
  std::string file = Header;
  // Day n has n hits, n * 1000 ms of practice and n * 100 ms of key time, so each sum below tells
  // which days went into it.
  for (int day = 1; day <= 12; ++day) file += PracticeOn(day, 1000 * day, day);
  auto reader = std::make_unique<records::KeyReader>();
  // 2004-01-05 to 2004-01-11, in days since 1980-01-01.
  reader->weekFirstDay = 8770;
  // The week is set before any byte is fed, which is why this test makes its own reader: Read
  // gives one back only when the whole file has been read. Both days belong to the week.
  reader->weekLastDay = 8776;
  records::FeedKeys(
      *reader, std::span(reinterpret_cast<const std::uint8_t*>(file.data()),
                         file.size()));
  records::FinishKeys(*reader);
  EXPECT_EQ(reader->practices, 12u);
  // 5 + 6 + ... + 11 = 56, so the first and the last day are both in. Leaving one out would give
  // 51 or 45 thousand.
  EXPECT_EQ(reader->weekMs, 56000u);  // days 5 to 11
  // 1 + 2 + ... + 12 = 78: the total takes every practice, whether in the week or not.
  EXPECT_EQ(reader->practiceMs, 78000u);
  // 3 + 4 + ... + 12 = 75 hits, at 100 ms each.
  EXPECT_EQ(Of(records::RecentTotals(*reader, Ix('a'))),
            (Totals{75, 0, 7500, 0}));  // 3 to 12
  // Recent and earlier share out all the hits with none in both: 75 + 3 = 78.
  EXPECT_EQ(Of(records::EarlierTotals(*reader, Ix('a'))),
            (Totals{3, 0, 300, 0}));  // 1 and 2
  EXPECT_EQ(reader->firstMinute / MinutesPerDay, 8766u);
  EXPECT_EQ(reader->lastMinute / MinutesPerDay, 8777u);
  // Fewer than ten: all of them recent, none before.
  const auto few = Read(Header + PracticeOn(3, 5, 4) + PracticeOn(1, 5, 2));
  EXPECT_EQ(Of(records::RecentTotals(*few, Ix('a'))), (Totals{6, 0, 600, 0}));
  EXPECT_EQ(Of(records::EarlierTotals(*few, Ix('a'))), (Totals{0, 0, 0, 0}));
  // The file has the 3rd before the 1st, so the first minute is the smallest date seen and not
  // that of the first line. The last minute is likewise the greatest.
  EXPECT_EQ(few->firstMinute / MinutesPerDay, 8766u);
  EXPECT_EQ(few->lastMinute / MinutesPerDay, 8768u);
}

}  // namespace

namespace {

// A line of the whole keyboard's practice, its names literal: every
// printable character once, after the line's start or after "a", and a
// wrong key for some of them.
TEST(KeyReader, ReadsTheNamesOfEveryPrintableCharacter) {
  std::string chars;
  std::string pairs;
  // From ! to ~, 94 characters. The space is below this range and has no entry here.
  for (int c = 0x21; c < 0x7F; ++c) {
    // Most of these characters are their own names. Those that mark fields are spelled out, as
    // comma, slash or plus, and would break the list if written as themselves.
    const std::string name(
        practice::KeyName(practice::KeyIndexOf(static_cast<std::uint8_t>(c))));
    if (!chars.empty()) chars += ',';
    chars += name;
    chars += ":1/0/100";
    if (!pairs.empty()) pairs += ',';
    pairs += "start+";
    pairs += name;
    pairs += ":1/0/100";
  }
  // Both ways of naming meet in comma>0x2c: the due key goes by its word and the typed byte by its
  // hex form, though both are a comma.
  const std::string line =
      "2004-01-03T09:01:20 ms=9000 mode=all chars=" + chars +
      " pairs=" + pairs + " wrong=comma>0x2c:3,\">':2,7>8:1\r\n";
  const auto r = Read(Header + line);
  // Were the line skipped, the loop below would fail at every character, so the test ends here
  // instead.
  ASSERT_EQ(r->practices, 1u);
  for (int c = 0x21; c < 0x7F; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(Of(r->chars[Ix(static_cast<char>(c))]), (Totals{1, 0, 100, 0}));
    EXPECT_EQ(Of(r->pairs[practice::LineStart][Ix(static_cast<char>(c))]),
              (Totals{1, 0, 100, 0}));
  }
  // Both indexes are the comma, reached from its two spellings, with the count of 3 from the line.
  EXPECT_EQ(r->wrong[Ix(',')][','], 3u);
  EXPECT_EQ(r->wrong[Ix('"')]['\''], 2u);
  EXPECT_EQ(r->wrong[Ix('7')]['8'], 1u);
}

// A field's own marks are no key's names: a line that uses them so is
// skipped.
TEST(KeyReader, SkipsALineThatNamesAKeyByAFieldsMark) {
  for (const std::string bad :
       {"chars=,:1/0/100", "chars=::1/0/100", "chars==:1/0/100",
        "pairs=start+,:1/0/100", "chars=Comma:1/0/100",
        "chars=a:1/0/100 wrong=equals>=:1"}) {
    SCOPED_TRACE(bad);
    const auto r =
        Read(Header + "2004-01-03T09:01:20 ms=9000 mode=all " + bad + "\r\n");
    EXPECT_EQ(r->practices, 0u);
    EXPECT_EQ(r->skippedLines, 1u);
  }
}

}  // namespace
