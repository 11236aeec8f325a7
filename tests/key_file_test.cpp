// Tests of the key file: its name beside the log, the line of a practice,
// and its append (the format's first line when the file is new, whole or
// not at all at every failing call).
#include "records/key_file.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/files.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using practice::KeyIndex;

// The cast to an unsigned byte keeps a char above 7Fh from reaching KeyIndexOf as a negative value
// where char is signed.
KeyIndex Ix(char c) {
  return practice::KeyIndexOf(static_cast<std::uint8_t>(c));
}

// Fills the two forms of a name separately, so that a test can give them different bytes. The
// copies check no length: each text must be shorter than its array, with room left for the NUL
// that the comparisons read up to.
console::Name NameOf(std::string_view shown, std::string_view system) {
  console::Name name;
  std::copy(shown.begin(), shown.end(), name.shown.begin());
  std::copy(system.begin(), system.end(), name.system.begin());
  return name;
}

// A dot begins an extension only behind the last separator and not as the first character there:
// "logs.d/pnt" and ".pnt" have none and get ".key" added, while ".pnt.log" loses ".log". Both "/"
// and "\" separate. A name that already ends in ".key", in either case, is added to as well, since
// a replacement could give the log's own name.
TEST(KeyFileName, ReplacesTheExtensionOfTheNamesLastPart) {
  struct Case {
    std::string_view log, key;
  };
  constexpr Case cases[] = {
      {"pnt.log", "pnt.key"},
      {"pnt", "pnt.key"},
      {"pnt.", "pnt.key"},
      {".pnt", ".pnt.key"},
      {".pnt.log", ".pnt.key"},
      {"a.b.log", "a.b.key"},
      {"pnt.logs", "pnt.key"},
      {"logs.d/pnt", "logs.d/pnt.key"},
      {"logs.d/pnt.log", "logs.d/pnt.key"},
      {"logs.d/.pnt", "logs.d/.pnt.key"},
      {"/var/log/pnt.log", "/var/log/pnt.key"},
      {"../pnt.log", "../pnt.key"},
      {"logs.d\\pnt", "logs.d\\pnt.key"},
      {"C:\\logs.d\\pnt.log", "C:\\logs.d\\pnt.key"},
      // Never the log itself.
      {"pnt.key", "pnt.key.key"},
      {"pnt.KEY", "pnt.KEY.key"},
      {"logs/.key", "logs/.key.key"},
      // The file layer takes a name up to its first blank.
      {"my log.txt", "my.key"},
      {"pnt.log ", "pnt.key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    const console::Name key = records::KeyFileName(console::GivenName(c.log));
    EXPECT_EQ(std::string_view(key.shown.data()), c.key);
    EXPECT_EQ(std::string_view(key.system.data()), c.key);
  }
}

TEST(KeyFileName, TakesEachFormOnItsOwn) {
  // A CP932 character whose second byte is "\": no separator in either
  // form ("表" is 95h 5Ch).
  const console::Name cp932 =
      records::KeyFileName(NameOf("a.b\x95\x5c", "a.b\xe8\xa1\xa8"));
  // Were the byte 5Ch taken for a separator, the dot would belong to a folder's name and the
  // result would be "a.b\x95\x5c.key".
  EXPECT_EQ(std::string_view(cp932.shown.data()), "a.key");
  EXPECT_EQ(std::string_view(cp932.system.data()), "a.key");
  // The name as shown and as the system knows it, typed on a UTF-8
  // terminal: "ログ～.log" and "ログ〜.log".
  const console::Name typed =
      records::KeyFileName(NameOf("\x83\x8d\x83\x4f\x81\x60.log",
                                  "\xe3\x83\xad\xe3\x82\xb0\xe3\x80\x9c.log"));
  // Each form keeps its own stem. Converting one into the other could miss the file: 81h 60h may
  // become U+FF5E, while the system's name here holds U+301C.
  EXPECT_EQ(std::string_view(typed.shown.data()),
            "\x83\x8d\x83\x4f\x81\x60.key");
  EXPECT_EQ(std::string_view(typed.system.data()),
            "\xe3\x83\xad\xe3\x82\xb0\xe3\x80\x9c.key");
  // A name that leaves no room for ".key": the system has no such file; the
  // name shown is cut before a character.
  const std::string system(console::SystemNameSize - 4, 'x');
  // 122 + 2 + 3 = 127 bytes. A cut after 123 would keep 95h, the first half of a two-byte
  // character, so the stem falls back to 122.
  const std::string shown = std::string(122, 'x') + "\x95\x5c" + "xxx";
  const console::Name long_ = records::KeyFileName(NameOf(shown, system));
  EXPECT_EQ(std::string_view(long_.system.data()), "");
  EXPECT_EQ(std::string_view(long_.shown.data()),
            std::string(122, 'x') + ".key");
  // One byte shorter than the stem above: with ".key" it takes SystemNameSize - 1 bytes, and the
  // NUL fills the last. The longer stem would have left no place for the NUL.
  const std::string fits(console::SystemNameSize - 5, 'x');
  EXPECT_EQ(
      std::string_view(records::KeyFileName(NameOf("x", fits)).system.data()),
      fits + ".key");
}

// The parameters stand in the order a line writes them, hits/misses/ms/slow, which is not the
// order of the struct's fields. With slow at 0 the line leaves the fourth figure out.
practice::KeyCounts Counts(std::uint16_t hits, std::uint16_t misses,
                           std::uint32_t ms, std::uint16_t slow = 0) {
  return {.hits = hits, .misses = misses, .slow = slow, .ms = ms};
}

// Month, day, hour and minute have one digit each, so the expected lines also show that they are
// padded to two.
constexpr console::DateTime Finished{2004, 1, 3, 9, 1, 20};

// Gives the line as KeyLine writes it, by the length returned and not up to a NUL. The append
// tests take it as their expected text, so date and mode must be the same in both calls; the
// default mode is written as "normal".
std::string LineOf(const practice::PracticeKeys& keys,
                   const console::DateTime& finishedAt = Finished,
                   const records::KeyLineMode& mode = {}) {
  std::array<char, records::MaxKeyLineSize> out{};
  const std::size_t n = records::KeyLine(keys, finishedAt, mode, out);
  EXPECT_LE(n, out.size());
  return std::string(out.data(), n);
}

// A practice of two lines, "The" and "he": every field as it is written.
practice::PracticeKeys TwoLines() {
  // No counts by character are set: the line's chars list comes from the pairs, summed by the key
  // due. For h, start+h 1/2/9000 and T+h 1/1/180 give 2/3/9180. MeetPair's result is used
  // unchecked because five pairs fit easily; it is null when there is no room.
  practice::PracticeKeys k;
  *practice::MeetPair(k.pairs, practice::LineStart, Ix('T')) =
      Counts(1, 0, 2500);
  *practice::MeetPair(k.pairs, Ix('T'), Ix('h')) = Counts(1, 1, 180);
  *practice::MeetPair(k.pairs, Ix('h'), Ix('e')) = Counts(2, 0, 95, 1);
  *practice::MeetPair(k.pairs, Ix('e'), practice::EnterKey) = Counts(2, 3, 610);
  *practice::MeetPair(k.pairs, practice::LineStart, Ix('h')) =
      Counts(1, 2, 9000);
  // The first index is the key that was due, the second the raw byte typed instead.
  k.wrong[Ix('T')]['t'] = 1;
  k.wrong[practice::EnterKey][0x00] = 1;
  k.wrong[practice::EnterKey][','] = 2;
  k.wrong[Ix('h')][' '] = 2;
  k.practiceMs = 90000;
  return k;
}

// The lists do not keep the order of typing: chars and pairs follow the order of the keys, small
// letters before capitals and enter last, and pairs go by the key before, then the key due. Wrong
// keys go by falling count, ties by the key due. A typed comma is written 0x2c, as a plain one
// would look like the list's separator.
TEST(KeyLine, WritesTheDateTheTimeThenEachListInItsOrder) {
  EXPECT_EQ(LineOf(TwoLines()),
            "2004-01-03T09:01:20 ms=90000 mode=normal "
            "chars=e:2/0/95/1,h:2/3/9180,T:1/0/2500,enter:2/3/610 "
            "pairs=start+h:1/2/9000,start+T:1/0/2500,e+enter:2/3/610,"
            "h+e:2/0/95/1,T+h:1/1/180 "
            "wrong=h>space:2,enter>0x2c:2,T>t:1,enter>0x00:1\r\n");
  // Nothing typed: the lists are empty.
  EXPECT_EQ(LineOf(practice::PracticeKeys{}, {1999, 12, 31, 23, 59, 60}),
            "1999-12-31T23:59:60 ms=0 mode=normal chars= pairs= wrong=\r\n");
}

TEST(KeyLine, AFocusPracticeNamesItsFocusCharactersAfterItsMode) {
  const practice::KeyIndex focus[] = {Ix('d'), practice::SpaceKey,
                                      practice::ApostropheKey};
  EXPECT_EQ(LineOf(practice::PracticeKeys{}, Finished,
                   {.name = records::FocusMode, .focus = focus}),
            "2004-01-03T09:01:20 ms=0 mode=focus focus=d,space,' chars= "
            "pairs= wrong=\r\n");
  // Without focus characters the whole focus field is left out, unlike the lists, whose names stay
  // when they are empty.
  EXPECT_EQ(LineOf(practice::PracticeKeys{}, Finished,
                   {.name = records::FocusMode, .focus = {}}),
            "2004-01-03T09:01:20 ms=0 mode=focus chars= pairs= wrong=\r\n");
}

TEST(KeyLine, ALessonsPracticeTellsItsLettersThoseToComeAndItsTarget) {
  const records::KeyLineMode modes[] = {
      {.name = records::LearnMode,
       .set = "etaonh",
       .next = "sirdlwugmcfypbkvxqjz",
       .target = 175},
      {.name = records::LearnMode,
       .set = "etaonhsirdlwugmcfypbkvxqjz'.",
       .target = 60},
  };
  // Paired with modes by index, so a mode added there needs its line here. The second has every
  // letter in its set, and its empty next field is still written.
  const std::string_view lines[] = {
      "2004-01-03T09:01:20 ms=0 mode=learn set=etaonh "
      "next=sirdlwugmcfypbkvxqjz target=175 chars= pairs= wrong=\r\n",
      "2004-01-03T09:01:20 ms=0 mode=learn set=etaonhsirdlwugmcfypbkvxqjz'. "
      "next= target=60 chars= pairs= wrong=\r\n",
  };
  for (std::size_t i = 0; i < std::size(modes); ++i) {
    EXPECT_EQ(LineOf(practice::PracticeKeys{}, Finished, modes[i]), lines[i]);
  }
}

// The most wrong keys a line holds are the most frequent, and its pairs are
// as many as a practice can have; the longest line fits its room.
TEST(KeyLine, KeepsToItsBounds) {
  auto k = std::make_unique<practice::PracticeKeys>();
  // Bytes 80h to C5h with counts 100 to 169. The line keeps 64 of the 70, so the six rarest, 80h
  // to 85h, drop out and 86h with 106 comes last.
  for (int i = 0; i < 70; ++i) {
    k->wrong[Ix('a')][static_cast<std::size_t>(0x80 + i)] =
        static_cast<std::uint16_t>(100 + i);
  }
  const std::string line = LineOf(*k);
  const std::string wrong = line.substr(line.find("wrong="));
  EXPECT_EQ(std::count(wrong.begin(), wrong.end(), ','), 63);
  EXPECT_TRUE(wrong.starts_with("wrong=a>0xc5:169,a>0xc4:168,")) << wrong;
  EXPECT_TRUE(wrong.ends_with(",a>0x86:106\r\n")) << wrong;

  // As many pairs as a practice holds, the first in the file's order.
  for (KeyIndex before = 0; before < practice::KeyCount; ++before) {
    for (KeyIndex due = 1; due < practice::KeyCount; ++due) {
      // MeetPair gives null for a new pair once the practice is full, so the first pairs in loop
      // order stay. Each figure has its most digits, and a slow count above 0 brings in the
      // fourth.
      if (practice::KeyCounts* c = practice::MeetPair(k->pairs, before, due)) {
        *c = Counts(65535, 65535, 0xFFFFFFFF, 65535);
      }
    }
  }
  for (auto& row : k->wrong) row.fill(65535);
  k->practiceMs = ~std::uint64_t{0};
  std::array<practice::KeyIndex, records::MaxFocusKeys> focus{};
  focus.fill(practice::SpaceKey);
  // Fills every field of the mode at once, which no single kind of practice above does, to make
  // the line as long as it can get.
  const std::string longest = LineOf(*k, Finished,
                                     {.name = records::NormalMode,
                                      .focus = focus,
                                      .set = "etaonhsirdlwugmcfypbkvxqjz'.",
                                      .next = "abcdefghijklmnopqrstuvwxyz",
                                      .target = records::MaxTargetValue});
  const std::size_t pairsAt = longest.find("pairs=");
  const std::string pairs =
      longest.substr(pairsAt, longest.find(" wrong=") - pairsAt);
  // N entries have N - 1 commas; the text is cut out before " wrong=" so that the other lists'
  // commas do not count.
  EXPECT_EQ(std::count(pairs.begin(), pairs.end(), ','),
            records::MaxPairEntries - 1);
  EXPECT_LE(longest.size(), records::MaxKeyLineSize);
}

// The log on, to the file named path.
records::LogSetting LogTo(const std::string& path) {
  // Takes the log's path, not the key file's: AppendKeyLine finds the key file's name from it.
  return {.enabled = true, .fileName = console::GivenName(path)};
}

const std::string Header = "# pnt keys 1\r\n";

// In each case, after is what must stand before the newly added text, not the whole file. The
// format's line depends on the file being empty, not on what it holds: "old" without that line
// gets none. A final 1Ah is removed, so that the new line does not land behind it.
TEST(AppendKeyLine, BeginsANewOrEmptyFileWithTheFormatAndAddsToAnother) {
  struct Case {
    const char* what;
    bool exists;
    std::string_view before, after;
  };
  const std::string line = LineOf(TwoLines());
  const Case cases[] = {
      {"no file", false, "", ""},
      {"an empty file", true, "", ""},
      {"a file of lines", true, "# pnt keys 1\r\nold\r\n",
       "# pnt keys 1\r\nold\r\n"},
      {"a file that ends with 1Ah", true, "old\r\n\x1a", "old\r\n"},
  };
  const testing_support::ScratchDir dir("keys");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir.Path("pnt.key"));
    if (c.exists) dir.Write("pnt.key", c.before);
    const records::LogSetting log = LogTo(dir.Path("pnt.log"));
    EXPECT_EQ(records::AppendKeyLine(log, TwoLines(), Finished, {}),
              records::LogStatus::Ok);
    const bool fresh = c.before.empty();
    EXPECT_EQ(dir.Read("pnt.key"),
              std::string(c.after) + (fresh ? Header : "") + line);
    // The setting names the log, but this append must not create it.
    EXPECT_FALSE(fs::exists(dir.Path("pnt.log")));
  }
  // A line longer than a file's buffer goes in whole.
  auto many = std::make_unique<practice::PracticeKeys>();
  for (KeyIndex before = 0; before < practice::KeyCount; ++before) {
    for (KeyIndex due = 1; due < practice::KeyCount; ++due) {
      if (practice::KeyCounts* c =
              practice::MeetPair(many->pairs, before, due)) {
        *c = Counts(12, 1, 2345);
      }
    }
  }
  const std::string longLine = LineOf(*many);
  // Makes sure that the line really takes several buffers; a shorter one would pass without
  // testing that.
  ASSERT_GT(longLine.size(), 4 * console::FileBufferSize);
  fs::remove(dir.Path("pnt.key"));
  EXPECT_EQ(
      records::AppendKeyLine(LogTo(dir.Path("pnt.log")), *many, Finished, {}),
      records::LogStatus::Ok);
  EXPECT_EQ(dir.Read("pnt.key"), Header + longLine);
}

TEST(AppendKeyLine, AFileThatCannotBeOpenedIsToldAndTheLogStaysOn) {
  const testing_support::ScratchDir dir("keys");
  const records::LogSetting log = LogTo(dir.Path("missing/pnt.log"));
  EXPECT_EQ(records::AppendKeyLine(log, TwoLines(), Finished, {}),
            records::LogStatus::NotOpened);
  EXPECT_FALSE(fs::exists(dir.Path("missing")));
  // A folder in the key file's place makes the open itself fail, though the folder around it
  // exists.
  fs::create_directory(dir.Path("pnt.key"));
  EXPECT_EQ(records::AppendKeyLine(LogTo(dir.Path("pnt.log")), TwoLines(),
                                   Finished, {}),
            records::LogStatus::NotOpened);
}

// An append that fails at any one system call leaves the file as it was
// and says so, or holds the whole line (and the format's line, for a new
// file) and is Ok.
TEST(AppendKeyLine, EveryFailingCallLeavesTheFileWholeAndIsTold) {
  struct Case {
    const char* what;
    bool exists;
    std::string before;
  };
  const Case cases[] = {
      {"a file to add to", true, Header + "old\r\n"},
      {"no file yet", false, ""},
  };
  const testing_support::ScratchDir dir("keys");
  const std::string file = dir.Path("pnt.key");
  const std::string line = LineOf(TwoLines());
  for (const Case& c : cases) {
    int failures = 0;
    // Fails call 1, then 2 and so on, each time from a fresh file, until an append ends before its
    // nth call comes. The limit of 50 stops a loop that would never get there.
    for (int n = 1;; ++n) {
      ASSERT_LT(n, 50) << "the append never ran clean";
      SCOPED_TRACE(testing::Message() << c.what << ", failure at call " << n);
      fs::remove(file);
      if (c.exists) dir.Write("pnt.key", c.before);
      console::FailNthCall(n);
      const records::LogStatus status = records::AppendKeyLine(
          LogTo(dir.Path("pnt.log")), TwoLines(), Finished, {});
      // Still pending means that the append made fewer than n calls, so nothing failed. This must
      // be read before FailNthCall(0) disarms the failure, which in turn must come before the test
      // looks at the file.
      const bool failed = !console::FailurePending();
      console::FailNthCall(0);
      const std::string after = fs::exists(file) ? dir.Read("pnt.key") : "";
      if (status == records::LogStatus::Ok) {
        EXPECT_EQ(after, (c.exists ? c.before : Header) + line);
        if (!failed) break;
        // A call failed, yet the append reported Ok: allowed, as the whole line is there, but
        // later calls are still to be tried.
        continue;
      }
      ++failures;
      // For a new file, before is empty, so no file and an empty one both pass.
      EXPECT_EQ(after, c.before);
    }
    // Without this the test would also pass if no failure ever reached the append.
    EXPECT_GT(failures, 0) << c.what;
  }
}

}  // namespace
