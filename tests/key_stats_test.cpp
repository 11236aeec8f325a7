// Tests of what each key costs: the practice's keys as the step counts them
// (by character, by pair and by wrong key, with their times), the names of
// keys, and the weakness of a key against the learner's median.
#include "practice/key_stats.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "practice/typing.hpp"

namespace {

using practice::KeyIndex;
using practice::KeyOutcome;

// Builds a key with a planted time, so the tests set every interval exactly and wait for nothing.
console::TimedKey Key(std::uint8_t key, std::uint64_t atMs) {
  return {.key = key, .atMs = atMs};
}

// Enter is the carriage return. The line feed 0x0A is no key of the text and has index 0, as the
// KeyIndex cases show.
constexpr std::uint8_t Enter = 0x0D;

// The counts of a pair as four numbers, for comparison.
struct Counts {
  // The order here is the order of the braces in the tests: hits, misses, slow, ms. PrintTo writes
  // ms before slow, so Counts{1, 1, 1, 0} shows in a failure as 1/1/0/1.
  int hits, misses, slow;
  long ms;
  bool operator==(const Counts&) const = default;
};
Counts Of(const practice::KeyCounts& c) {
  return {c.hits, c.misses, c.slow, static_cast<long>(c.ms)};
}
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Counts;
// otherwise a failure would show raw bytes.
void PrintTo(const Counts& c, std::ostream* os) {
  *os << c.hits << "/" << c.misses << "/" << c.ms << "/" << c.slow;
}

// Gives 0, the index named "start", for a character outside the text, so pass only characters that
// have an index.
KeyIndex Ix(char c) {
  return practice::KeyIndexOf(static_cast<std::uint8_t>(c));
}

TEST(KeyIndex, EveryCharacterOfTheTextHasOneAndANameAndNothingElseHas) {
  struct Case {
    std::uint8_t ch;
    int index;
    std::string_view name;
  };
  constexpr Case cases[] = {
      {'a', 1, "a"},
      {'b', 2, "b"},
      {'z', 26, "z"},
      {'A', 27, "A"},
      {'Z', 52, "Z"},
      {' ', 53, "space"},
      {'\'', 54, "'"},
      {'.', 55, "."},
      {0x0D, 56, "enter"},
      {0x00, 0, "start"},
      {0x0A, 0, "start"},
      {0x1B, 0, "start"},
      {0x7F, 0, "start"},
      {0x82, 0, "start"},
      {0xFF, 0, "start"},
      {0x20 + 0x80, 0, "start"},
      // The whole keyboard's, in the order of their bytes.
      {'!', 57, "!"},
      {'"', 58, "\""},
      {'#', 59, "#"},
      {'(', 63, "("},
      {')', 64, ")"},
      {'+', 66, "plus"},
      {',', 67, "comma"},
      {'-', 68, "-"},
      {'/', 69, "slash"},
      {'0', 70, "0"},
      {'7', 77, "7"},
      {'9', 79, "9"},
      {':', 80, "colon"},
      {';', 81, ";"},
      {'=', 83, "equals"},
      {'>', 84, "greater"},
      {'?', 85, "?"},
      {'@', 86, "@"},
      {'[', 87, "["},
      {'\\', 88, "\\"},
      {'`', 92, "`"},
      {'{', 93, "{"},
      {'~', 96, "~"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ch));
    const KeyIndex index = practice::KeyIndexOf(c.ch);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(practice::KeyName(index), c.name);
    if (index != 0) {
      EXPECT_EQ(practice::CharOfKey(index), c.ch);
    }
  }
}

// Every key's name reads back as that key, and holds none of the marks that
// the key file's fields are made with.
TEST(KeyIndex, EveryKeysNameReadsBackAndMarksNoField) {
  EXPECT_EQ(practice::KeyCount, 97u);
  std::set<std::string_view> names;
  for (KeyIndex key = 0; key < practice::KeyCount; ++key) {
    const std::string_view name = practice::KeyName(key);
    SCOPED_TRACE(name);
    EXPECT_EQ(practice::KeyOfName(name), key);
    EXPECT_EQ(name.find_first_of(" =,:/+>\r\n"), std::string_view::npos);
    EXPECT_TRUE(names.insert(name).second) << "a name of two keys";
  }
  for (int c = 0x21; c < 0x7F; ++c) {
    EXPECT_NE(practice::KeyIndexOf(static_cast<std::uint8_t>(c)), 0) << c;
  }
  for (const std::string_view other :
       {",", "=", ":", "/", "+", ">", " ", "Comma", "\r", "", "ab"}) {
    EXPECT_EQ(practice::KeyOfName(other), std::nullopt) << other;
  }
}

// A view shows a learner every printable character as itself, the key
// file's field marks too; the rest as the key file names them.
TEST(ShownTypedName, IsThePrintableCharacterItself) {
  struct Case {
    std::uint8_t typed;
    std::string_view name;
  };
  constexpr Case cases[] = {
      {',', ","},     {':', ":"},      {'=', "="},     {'/', "/"},
      {'+', "+"},     {'>', ">"},      {'#', "#"},     {'e', "e"},
      {' ', "space"}, {0x0D, "enter"}, {0x00, "0x00"}, {0x1B, "0x1b"},
      {0x7F, "0x7f"}, {0xFF, "0xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.typed));
    std::array<char, practice::TypedNameSize> room{};
    EXPECT_EQ(practice::ShownTypedName(c.typed, room), c.name);
  }
}

// Printable characters mostly name themselves, but a few, such as comma, colon, slash and equals,
// are written in hex. Those four separate the fields and counts in a key file's line, where a bare
// one would be ambiguous.
TEST(TypedKeyName, NamesEveryByteOnceAndReadsOnlyThoseNames) {
  struct Case {
    std::uint8_t typed;
    std::string_view name;
  };
  constexpr Case cases[] = {
      {'e', "e"},     {'E', "E"},     {' ', "space"}, {0x0D, "enter"},
      {'\'', "'"},    {'.', "."},     {'1', "1"},     {'#', "#"},
      {'~', "~"},     {'!', "!"},     {',', "0x2c"},  {':', "0x3a"},
      {'=', "0x3d"},  {'/', "0x2f"},  {'+', "0x2b"},  {'>', "0x3e"},
      {0x00, "0x00"}, {0x08, "0x08"}, {0x0A, "0x0a"}, {0x1B, "0x1b"},
      {0x7F, "0x7f"}, {0x82, "0x82"}, {0xFF, "0xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.typed));
    std::array<char, practice::TypedNameSize> room{};
    EXPECT_EQ(practice::TypedKeyName(c.typed, room), c.name);
  }
  // Reading each name back to its own byte also proves that no two bytes share a name. The counter
  // is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    std::array<char, practice::TypedNameSize> room{};
    const std::string name(
        practice::TypedKeyName(static_cast<std::uint8_t>(b), room));
    EXPECT_EQ(practice::TypedKeyOfName(name), b);
  }
  // A byte has one name: others, and texts that name nothing, are none.
  for (const std::string_view other :
       {"", "0x", "0x1", "0X1b", "0x1B", "0x41", "0x20", "0x0d", "0x31",
        "start", "Space", "ENTER", "xx", ",", ":", "0x1g", "0x100"}) {
    SCOPED_TRACE(other);
    // "0x41" is refused because that byte is named "A", and "0x1B" because the hex digits are
    // small letters. "0x100" is past the last byte.
    EXPECT_EQ(practice::TypedKeyOfName(other), std::nullopt);
  }
}

// One line through the step: the right keys' times from the cursor's
// coming (the line's showing for the first), wrong keys by the pair and
// the key due, a pause of more than 10 s counted but not timed.
TEST(PracticeKeys, TheStepCountsEveryKeyByItsCharacterAndPair) {
  practice::Practice p;
  practice::StartLine(p, "ab", {}, 1000);
  struct Step {
    std::uint8_t key;
    std::uint64_t atMs;
    KeyOutcome outcome;
  };
  constexpr Step steps[] = {
      {'x', 1200, KeyOutcome::Miss},           // at a
      {'a', 1300, KeyOutcome::Echo},           // a: 300 ms
      {'a', 1400, KeyOutcome::Miss},           // at b
      {'b', 11401, KeyOutcome::Echo},          // b: 10001 ms, a pause
      {'b', 11500, KeyOutcome::Miss},          // at Enter
      {0x1B, 11600, KeyOutcome::Miss},         // ESC while Enter is due
      {Enter, 21401, KeyOutcome::LineClosed},  // Enter: 10000 ms, timed
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.atMs);
    EXPECT_EQ(practice::TypeKey(p, Key(s.key, s.atMs)), s.outcome);
  }
  const practice::PracticeKeys& k = p.keys;
  EXPECT_EQ(Of(practice::PairCounts(k.pairs, practice::LineStart, Ix('a'))),
            (Counts{1, 1, 0, 300}));
  EXPECT_EQ(Of(practice::PairCounts(k.pairs, Ix('a'), Ix('b'))),
            (Counts{1, 1, 1, 0}));
  EXPECT_EQ(Of(practice::PairCounts(k.pairs, Ix('b'), practice::EnterKey)),
            (Counts{1, 2, 0, 10000}));
  EXPECT_EQ(k.wrong[Ix('a')]['x'], 1);
  EXPECT_EQ(k.wrong[Ix('b')]['a'], 1);
  EXPECT_EQ(k.wrong[practice::EnterKey]['b'], 1);
  EXPECT_EQ(k.wrong[practice::EnterKey][0x1B], 1);
  EXPECT_EQ(k.practiceMs, 20401u);
  // Nothing else is counted.
  int hits = 0;
  int misses = 0;
  int wrong = 0;
  for (KeyIndex before = 0; before < practice::KeyCount; ++before) {
    for (KeyIndex due = 0; due < practice::KeyCount; ++due) {
      hits += practice::PairCounts(k.pairs, before, due).hits;
      misses += practice::PairCounts(k.pairs, before, due).misses;
    }
  }
  for (const auto& row : k.wrong) {
    for (const std::uint16_t n : row) wrong += n;
  }
  EXPECT_EQ(hits, 3);
  EXPECT_EQ(misses, 4);
  EXPECT_EQ(wrong, 4);
}

TEST(PracticeKeys, KeysOfNoCharacterEscapeAndEarlyKeys) {
  // A cursor key where "H" is due is its zero byte, a wrong key, then the
  // "H" of its scan code.
  practice::Practice p;
  practice::StartLine(p, "Hi", {}, 5000);
  EXPECT_EQ(practice::TypeKey(p, Key(0x00, 5100)), KeyOutcome::Miss);
  EXPECT_EQ(practice::TypeKey(p, Key(0x48, 5100)), KeyOutcome::Echo);
  EXPECT_EQ(
      Of(practice::PairCounts(p.keys.pairs, practice::LineStart, Ix('H'))),
      (Counts{1, 1, 0, 100}));
  EXPECT_EQ(p.keys.wrong[Ix('H')][0x00], 1);
  // A key read before the cursor came to its character takes no time.
  EXPECT_EQ(practice::TypeKey(p, Key('i', 4000)), KeyOutcome::Echo);
  EXPECT_EQ(Of(practice::PairCounts(p.keys.pairs, Ix('H'), Ix('i'))),
            (Counts{1, 0, 0, 0}));
  // ESC at a character abandons, and counts nothing.
  practice::StartLine(p, "ok", {}, 6000);
  const practice::PracticeKeys before = p.keys;
  EXPECT_EQ(practice::TypeKey(p, Key(0x1B, 6100)), KeyOutcome::Abandoned);
  EXPECT_EQ(
      Of(practice::PairCounts(p.keys.pairs, practice::LineStart, Ix('o'))),
      Of(practice::PairCounts(before.pairs, practice::LineStart, Ix('o'))));
  EXPECT_EQ(p.keys.wrong[Ix('o')][0x1B], 0);
}

// A pair is met once, where its counts stay; a table holds a pair for each
// key of a practice at most.
TEST(PracticeKeys, PairsAreMetOnceAndTheTableHoldsAPracticesKeys) {
  auto k = std::make_unique<practice::PracticeKeys>();
  practice::CountRightKey(*k, Ix('t'), Ix('h'), 120);
  practice::CountRightKey(*k, Ix('h'), Ix('e'), 90);
  practice::CountWrongKey(*k, Ix('t'), Ix('h'), 'j');
  practice::CountRightKey(*k, Ix('t'), Ix('h'), 80);
  EXPECT_EQ(k->pairs.met, 2);
  EXPECT_EQ(Of(practice::PairCounts(k->pairs, Ix('t'), Ix('h'))),
            (Counts{2, 1, 0, 200}));
  EXPECT_EQ(Of(practice::PairCounts(k->pairs, Ix('h'), Ix('t'))),
            (Counts{0, 0, 0, 0}));
  // Every pair asked for: 1,280 are held, the two met among them.
  for (KeyIndex before = 0; before < practice::KeyCount; ++before) {
    for (KeyIndex due = 1; due < practice::KeyCount; ++due) {
      static_cast<void>(practice::MeetPair(k->pairs, before, due));
    }
  }
  EXPECT_EQ(k->pairs.met, 1280);
  EXPECT_NE(practice::MeetPair(k->pairs, Ix('h'), Ix('e')), nullptr);
  EXPECT_EQ(practice::MeetPair(k->pairs, practice::KeyCount - 1, 1), nullptr);
  // A key of a pair not met once the table is full counts on its character's
  // wrong keys alone.
  practice::CountWrongKey(*k, practice::KeyCount - 1, 1, 'x');
  EXPECT_EQ(k->wrong[1]['x'], 1);
  EXPECT_EQ(Of(practice::PairCounts(k->pairs, Ix('t'), Ix('h'))),
            (Counts{2, 1, 0, 200}));
}

TEST(PracticeKeys, WrongKeysStopAt65535) {
  practice::Practice p;
  practice::StartLine(p, "a", {}, 0);
  for (int i = 0; i < 65540; ++i) {
    ASSERT_EQ(practice::TypeKey(p, Key('#', 0)), KeyOutcome::Miss);
  }
  EXPECT_EQ(
      practice::PairCounts(p.keys.pairs, practice::LineStart, Ix('a')).misses,
      65535);
  EXPECT_EQ(p.keys.wrong[Ix('a')]['#'], 65535);
}

// A stop leaves out its time of the key's and of the practice's.
TEST(PracticeKeys, TheTimeStoppedIsNoKeysAndNoPractices) {
  practice::Practice p;
  practice::StartLine(p, "ab", {}, 1000);
  EXPECT_EQ(practice::TypeKey(p, Key('a', 1500)), KeyOutcome::Echo);
  practice::CountStop(p, {.stoppedAtMs = 2000, .continuedAtMs = 62000});
  EXPECT_EQ(practice::TypeKey(p, Key('b', 62100)), KeyOutcome::Echo);
  EXPECT_EQ(practice::TypeKey(p, Key(Enter, 62200)), KeyOutcome::LineClosed);
  EXPECT_EQ(Of(practice::PairCounts(p.keys.pairs, Ix('a'), Ix('b'))),
            (Counts{1, 0, 0, 600}));
  EXPECT_EQ(p.keys.practiceMs, 1200u);  // 1000 before the stop, 200 after
  // The time of the lines adds up over the practice.
  practice::StartLine(p, "c", {}, 70000);
  EXPECT_EQ(practice::TypeKey(p, Key('c', 70400)), KeyOutcome::Echo);
  EXPECT_EQ(practice::TypeKey(p, Key(Enter, 70500)), KeyOutcome::LineClosed);
  EXPECT_EQ(p.keys.practiceMs, 1700u);
}

// The four hits of a lie in three pairs: two after the line's start, one after b and one after a.
// A total that missed a row would fall short.
TEST(CharTotals, AreTheSumsOfTheCharactersPairs) {
  practice::Practice p;
  const std::vector<std::string> lines = {"ab", "ba", "aa"};
  std::uint64_t at = 0;
  for (const std::string& line : lines) {
    practice::StartLine(p, line, {}, at);
    for (const char c : line) {
      at += 100;
      // The wrong key comes at the same moment as the right one, so it adds a miss and leaves each
      // hit its 100 ms.
      ASSERT_EQ(practice::TypeKey(p, Key('#', at)), KeyOutcome::Miss);
      ASSERT_EQ(practice::TypeKey(p, Key(static_cast<std::uint8_t>(c), at)),
                KeyOutcome::Echo);
    }
    at += 50;
    ASSERT_EQ(practice::TypeKey(p, Key(Enter, at)), KeyOutcome::LineClosed);
  }
  const practice::KeyTotals a = practice::CharTotals(p.keys, Ix('a'));
  EXPECT_EQ(a.hits, 4u);
  EXPECT_EQ(a.misses, 4u);
  EXPECT_EQ(a.ms, 400u);
  const practice::KeyTotals enter =
      practice::CharTotals(p.keys, practice::EnterKey);
  EXPECT_EQ(enter.hits, 3u);
  EXPECT_EQ(enter.ms, 150u);
  EXPECT_EQ(practice::CharTotals(p.keys, Ix('c')).hits, 0u);
}

// Takes ms before slow, unlike Counts, so that cases without slow hits can leave the last argument
// out.
practice::KeyTotals Totals(std::uint64_t hits, std::uint64_t misses,
                           std::uint64_t ms, std::uint64_t slow = 0) {
  return {.hits = hits, .misses = misses, .slow = slow, .ms = ms};
}

// The mean is ms / (hits - slow): 300 / (4 - 1) = 100. Misses play no part, and with no timed hit
// there is no mean rather than a division by zero.
TEST(MeanMs, IsOfTheTimedHits) {
  EXPECT_EQ(practice::MeanMs(Totals(4, 0, 300, 1)), 100.0);
  EXPECT_EQ(practice::MeanMs(Totals(1, 9, 250)), 250.0);
  EXPECT_EQ(practice::MeanMs(Totals(2, 0, 0, 2)), std::nullopt);
  EXPECT_EQ(practice::MeanMs(Totals(0, 3, 0)), std::nullopt);
}

// A cost is the mean time, a tenth longer for each percent of misses per
// hit.
TEST(MedianCostMs, IsOfTheJudgedCharactersCostsAlone) {
  struct Case {
    const char* what;
    std::vector<practice::KeyTotals> chars;
    std::optional<double> median;
  };
  const Case cases[] = {
      {"none", {}, std::nullopt},
      {"none judged",
       {Totals(19, 0, 1900), Totals(25, 0, 500, 6)},
       std::nullopt},
      // 200 ms, 25 % misses: 3.5 times as long.
      {"one", {Totals(20, 5, 4000)}, 700.0},
      // 400, 100 and 200 ms with 10 % misses, which is 400.
      {"an odd count",
       {Totals(20, 0, 8000), Totals(40, 0, 4000), Totals(30, 3, 6000)},
       400.0},
      // 200, 200 with 10 % misses (400) and 300: the median is the 300 of
      // the slowest time, since the misses make the middle one dearest.
      {"misses make a key dearer",
       {Totals(20, 0, 4000), Totals(20, 2, 4000), Totals(20, 0, 6000)},
       300.0},
      {"an even count: the mean of the middle two",
       {Totals(20, 0, 2000), Totals(20, 0, 8000), Totals(20, 0, 4000),
        Totals(20, 0, 6000)},
       250.0},
      {"characters not judged left out",
       {Totals(20, 0, 2000), Totals(19, 0, 95000), Totals(20, 0, 4000),
        Totals(21, 0, 200000, 2), Totals(20, 0, 10000)},
       200.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(practice::MedianCostMs(c.chars), c.median);
  }
}

// Nine keys of 100 to 500 ms, each with 3 % misses: the middle one is 1,
// as is every key's at the median, and the others fall on either side, as
// many below as above.
TEST(Weakness, TheMedianKeyIsOneWhateverTheMissesOfEveryKey) {
  std::vector<practice::KeyTotals> keys;
  for (std::uint64_t ms = 100; ms <= 500; ms += 50) {
    keys.push_back(Totals(100, 3, ms * 100));
  }
  const std::optional<double> median = practice::MedianCostMs(keys);
  ASSERT_TRUE(median.has_value());
  EXPECT_DOUBLE_EQ(*median, 300 * 1.3);
  int below = 0;
  int above = 0;
  for (const practice::KeyTotals& k : keys) {
    const double w = *practice::Weakness(k, *median);
    below += w < 1 ? 1 : 0;
    above += w > 1 ? 1 : 0;
  }
  EXPECT_EQ(below, 4);
  EXPECT_EQ(above, 4);
  EXPECT_DOUBLE_EQ(*practice::Weakness(keys[4], *median), 1.0);
  EXPECT_DOUBLE_EQ(*practice::Weakness(keys[0], *median), 100.0 / 300);
}

// The mean over the median is multiplied by 1 + 10 * misses / hits. For 40 hits, 4 misses and
// 12000 ms that is 300 / 200 = 1.5, times 2, so 3.0. The share missed is of all hits, slow ones
// too: 5 of 25 is 20 %, not 5 of 20.
TEST(Weakness, IsTheMeanAgainstTheMedianATenthLongerForEachPercentMissed) {
  struct Case {
    const char* what;
    practice::KeyTotals key;
    double median;
    std::optional<double> weakness;
  };
  const Case cases[] = {
      {"at the median, no miss", Totals(20, 0, 4000), 200, 1.0},
      {"half again the median, 10 % missed", Totals(40, 4, 12000), 200, 3.0},
      {"half the median, 5 % missed", Totals(20, 1, 2000), 200, 0.75},
      {"1 % missed", Totals(100, 1, 20000), 200, 1.1},
      {"slow hits out of the time, not of the misses", Totals(25, 5, 4000, 5),
       200, 3.0},
      {"19 timed hits", Totals(25, 0, 3800, 6), 200, std::nullopt},
      {"19 hits", Totals(19, 0, 3800), 200, std::nullopt},
      {"no median", Totals(20, 0, 4000), 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<double> w = practice::Weakness(c.key, c.median);
    // Must be an ASSERT: past it, a value in w means that c.weakness holds one too, so both can be
    // read.
    ASSERT_EQ(w.has_value(), c.weakness.has_value());
    if (w) {
      EXPECT_DOUBLE_EQ(*w, *c.weakness);
    }
  }
}

}  // namespace
