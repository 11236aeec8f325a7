// Tests of the practice's step: every key at every position of a line, the
// totals, the line's time and the cursor's, and a stop in the middle.
#include "practice/typing.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

using practice::KeyOutcome;

console::DateTime At(std::uint16_t hour, std::uint16_t minute,
                     std::uint16_t second) {
  console::DateTime dt;
  dt.year = 1993;
  dt.month = 5;
  dt.day = 17;
  dt.hour = hour;
  dt.minute = minute;
  dt.second = second;
  return dt;
}

auto Fields(const console::DateTime& t) {
  return std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

console::TimedKey Key(std::uint8_t key, std::uint64_t atMs = 0) {
  return {.key = key, .atMs = atMs};
}

struct SpanCase {
  std::uint16_t fromHour, fromMinute, fromSecond;
  std::uint16_t toHour, toMinute, toSecond;
  std::uint16_t seconds;
};

TEST(SecondsBetween, MeasuresMinutesAndSecondsModuloOneHour) {
  constexpr SpanCase cases[] = {
      {10, 0, 0, 10, 0, 0, 0},
      {10, 0, 0, 10, 0, 1, 1},
      {10, 5, 30, 10, 7, 10, 100},
      {10, 59, 50, 11, 0, 10, 20},  // across the hour
      {23, 59, 59, 0, 0, 0, 1},     // across midnight
      {10, 0, 5, 11, 1, 5, 60},     // 61 minutes count as one
      {10, 0, 0, 11, 0, 0, 0},      // a whole hour counts as nothing
      {10, 0, 0, 10, 59, 59, 3599},
      {12, 30, 45, 12, 30, 44, 3599},  // a clock set back a second
  };
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fromHour << ":" << c.fromMinute << ":"
                                    << c.fromSecond << " to " << c.toHour << ":"
                                    << c.toMinute << ":" << c.toSecond);
    EXPECT_EQ(
        practice::SecondsBetween(At(c.fromHour, c.fromMinute, c.fromSecond),
                                 At(c.toHour, c.toMinute, c.toSecond)),
        c.seconds);
  }
}

TEST(SecondsBetween, IgnoresTheDate) {
  const console::DateTime start = At(9, 0, 10);
  console::DateTime end = At(9, 0, 12);
  end.day = 18;
  end.month = 6;
  end.year = 1994;
  EXPECT_EQ(practice::SecondsBetween(start, end), 2);
}

// A line with a capital, a space, an apostrophe and a period.
constexpr std::string_view Line = "He's o.";

// A practice at position of Line: its characters before it typed right.
practice::Practice AtPosition(std::size_t position) {
  practice::Practice p;
  practice::StartLine(p, Line, At(9, 0, 0), 1000);
  for (std::size_t i = 0; i < position; ++i) {
    EXPECT_EQ(practice::TypeKey(p, Key(static_cast<std::uint8_t>(Line[i]))),
              KeyOutcome::Echo);
  }
  return p;
}

// Every kind of key that is not the next character, at every position of
// the line and after its last: a miss that leaves the cursor, but for ESC,
// which abandons while characters are left, and Enter, which closes the
// line after the last.
TEST(TypeKey, EveryOtherKeyAtEveryPositionIsAMiss) {
  struct Case {
    const char* what;
    std::uint8_t key;
  };
  constexpr Case cases[] = {
      {"a small letter", 'x'},
      {"a capital", 'X'},
      {"a blank", ' '},
      {"a period", '.'},
      {"a digit", '7'},
      {"Backspace", 0x08},
      {"a tab", '\t'},
      {"Enter", 0x0D},
      {"ESC", 0x1B},
      {"DEL", 0x7F},
      {"a zero byte", 0x00},
      {"a scan code", 0x48},
      {"a CP932 lead byte", 0x82},
      {"a byte FFh", 0xFF},
  };
  for (std::size_t position = 0; position <= Line.size(); ++position) {
    const bool atTheEnd = position == Line.size();
    for (const Case& c : cases) {
      const bool expected =
          !atTheEnd && c.key == static_cast<std::uint8_t>(Line[position]);
      if (expected) continue;  // the right key: the test below
      SCOPED_TRACE(testing::Message() << c.what << " at " << position);
      practice::Practice p = AtPosition(position);
      const practice::PracticeTotals before = p.totals;
      KeyOutcome outcome = KeyOutcome::Miss;
      if (c.key == 0x1B && !atTheEnd) outcome = KeyOutcome::Abandoned;
      if (c.key == 0x0D && atTheEnd) outcome = KeyOutcome::LineClosed;
      EXPECT_EQ(practice::TypeKey(p, Key(c.key, 5000)), outcome);
      EXPECT_EQ(p.cursor, position);
      EXPECT_EQ(p.totals.missCount,
                before.missCount + (outcome == KeyOutcome::Miss ? 1 : 0));
      EXPECT_EQ(p.totals.typedChars, before.typedChars);
    }
  }
}

// The right key at every position is echoed and moves the cursor on; the
// case of a letter counts.
TEST(TypeKey, TheNextCharacterIsEchoedAndMovesTheCursorOn) {
  for (std::size_t position = 0; position < Line.size(); ++position) {
    SCOPED_TRACE(position);
    practice::Practice p = AtPosition(position);
    EXPECT_EQ(practice::TypeKey(
                  p, Key(static_cast<std::uint8_t>(Line[position]), 7000)),
              KeyOutcome::Echo);
    EXPECT_EQ(p.cursor, position + 1);
    EXPECT_EQ(p.totals.missCount, 0);
    EXPECT_EQ(p.cursorSinceMs, 7000u);
  }
  practice::Practice p = AtPosition(0);
  EXPECT_EQ(practice::TypeKey(p, Key('h')), KeyOutcome::Miss);
  EXPECT_EQ(practice::TypeKey(p, Key('H')), KeyOutcome::Echo);
}

// A cursor key where "H" is expected is two keys: its zero byte a miss,
// its scan code 48h the "H".
TEST(TypeKey, AKeyWithNoCharacterIsTwoKeysEachJudgedAlone) {
  practice::Practice p = AtPosition(0);
  EXPECT_EQ(practice::TypeKey(p, Key(0x00)), KeyOutcome::Miss);
  EXPECT_EQ(practice::TypeKey(p, Key(0x48)), KeyOutcome::Echo);
  EXPECT_EQ(p.cursor, 1);
  EXPECT_EQ(p.totals.missCount, 1);
}

// The cursor's time runs from the line's showing to its first right key,
// then from each right key to the next; wrong keys leave it.
TEST(TypeKey, TheCursorTakesTheTimeOfEachRightKey) {
  practice::Practice p;
  practice::StartLine(p, "ab", At(9, 0, 0), 1000);
  EXPECT_EQ(p.cursorSinceMs, 1000u);
  struct Step {
    std::uint8_t key;
    std::uint64_t atMs;
    KeyOutcome outcome;
    std::uint64_t cursorSinceMs;
  };
  constexpr Step steps[] = {
      {'x', 1200, KeyOutcome::Miss, 1000},
      {'a', 1300, KeyOutcome::Echo, 1300},
      {'a', 1400, KeyOutcome::Miss, 1300},
      {'b', 1450, KeyOutcome::Echo, 1450},
      {'b', 1500, KeyOutcome::Miss, 1450},
      {0x0D, 1600, KeyOutcome::LineClosed, 1450},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.atMs);
    EXPECT_EQ(practice::TypeKey(p, Key(s.key, s.atMs)), s.outcome);
    EXPECT_EQ(p.cursorSinceMs, s.cursorSinceMs);
  }
}

TEST(Practice, CountsEachLineItsEnterItsTimeAndTheMisses) {
  practice::Practice p;
  const std::string first(60, 'a');
  const std::string second(127, 'b');
  practice::StartLine(p, first, At(10, 59, 50), 0);
  EXPECT_EQ(p.length, 60);
  practice::CloseLine(p, At(11, 0, 10));
  practice::StartLine(p, second, At(11, 0, 10), 0);
  EXPECT_EQ(std::string_view(p.line.data()), second);
  practice::CloseLine(p, At(11, 1, 0));
  EXPECT_EQ(p.totals.typedChars, 189);  // each line and its Enter
  EXPECT_EQ(p.totals.totalSeconds, 70);
  // A shorter line leaves nothing of the longer one before it.
  practice::StartLine(p, "c", At(11, 1, 0), 0);
  EXPECT_EQ(std::string_view(p.line.data()), "c");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(practice::TypeKey(p, Key('#')), KeyOutcome::Miss);
  }
  EXPECT_EQ(p.totals.missCount, 3);
  // Misses stop at 65535 rather than wrap round to a small count.
  p.totals.missCount = 65534;
  EXPECT_EQ(practice::TypeKey(p, Key('#')), KeyOutcome::Miss);
  EXPECT_EQ(practice::TypeKey(p, Key('#')), KeyOutcome::Miss);
  EXPECT_EQ(p.totals.missCount, 65535);
}

// Ten lines typed through the step, every key right: the totals of the
// practice as its report takes them.
TEST(Practice, TenLinesTypedRightCountTheirCharactersAndEnters) {
  const std::vector<std::string> lines = {
      "One line.", "Two lines", "a",       "It's so.", "   ",
      "x y z",     "Zz",        "ok then", "q.",       "The end."};
  practice::Practice p;
  std::uint16_t characters = 0;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const auto second = static_cast<std::uint16_t>(n * 6);
    practice::StartLine(p, lines[n], At(9, 0, second), 0);
    for (const char c : lines[n]) {
      EXPECT_EQ(practice::TypeKey(p, Key(static_cast<std::uint8_t>(c))),
                KeyOutcome::Echo);
    }
    EXPECT_EQ(practice::TypeKey(p, Key(0x0D)), KeyOutcome::LineClosed);
    practice::CloseLine(p, At(9, 0, static_cast<std::uint16_t>(second + 5)));
    characters = static_cast<std::uint16_t>(characters + lines[n].size());
  }
  EXPECT_EQ(p.totals.typedChars, characters + 10);
  EXPECT_EQ(p.totals.missCount, 0);
  EXPECT_EQ(p.totals.totalSeconds, 50);
}

TEST(CountStop, CountsUpToTheStopAndGoesOnFromTheContinue) {
  struct Case {
    console::DateTime start, stoppedAt, continuedAt;
    std::uint16_t seconds;  // counted up to the stop
  };
  console::DateTime nextDay = At(0, 0, 1);
  nextDay.day = 18;
  console::DateTime yearBefore = At(9, 0, 30);
  yearBefore.year = 1992;
  const Case cases[] = {
      {At(9, 0, 0), At(9, 0, 12), At(9, 10, 0), 12},
      {At(9, 0, 0), At(9, 0, 0), At(9, 0, 5), 0},
      {At(9, 59, 50), At(10, 0, 5), At(10, 30, 0), 15},  // across the hour
      {At(23, 59, 58), nextDay, nextDay, 3},             // across midnight
      // A stop that began before the line did counts nothing.
      {At(9, 0, 10), At(9, 0, 9), At(9, 0, 12), 0},
      {At(9, 0, 10), At(8, 59, 59), At(9, 0, 12), 0},
      {At(9, 0, 10), yearBefore, At(9, 0, 12), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds);
    practice::Practice p;
    practice::StartLine(p, "abc", c.start, 0);
    p.totals.totalSeconds = 100;
    practice::CountStop(p, {.stoppedAt = c.stoppedAt,
                            .continuedAt = c.continuedAt,
                            .stoppedAtMs = 0,
                            .continuedAtMs = 0});
    EXPECT_EQ(p.totals.totalSeconds, 100 + c.seconds);
    EXPECT_EQ(Fields(p.lineStart), Fields(c.continuedAt));
    // The line goes on from the continue.
    practice::CloseLine(p, c.continuedAt);
    EXPECT_EQ(p.totals.totalSeconds, 100 + c.seconds);
  }
}

// A stop in the middle of a line: neither the line's time nor the cursor's
// holds the time stopped, and the keys go on where they were.
TEST(CountStop, TheTimeStoppedIsLeftOutOfTheLineAndTheCursor) {
  practice::Practice p;
  practice::StartLine(p, "ab", At(9, 0, 0), 1000);
  EXPECT_EQ(practice::TypeKey(p, Key('a', 1500)), KeyOutcome::Echo);
  // 500 ms at "b", then stopped for a minute.
  practice::CountStop(p, {.stoppedAt = At(9, 0, 2),
                          .continuedAt = At(9, 1, 2),
                          .stoppedAtMs = 2000,
                          .continuedAtMs = 62000});
  EXPECT_EQ(p.cursor, 1);
  EXPECT_EQ(p.cursorSinceMs, 61500u);
  EXPECT_EQ(practice::TypeKey(p, Key('x', 62050)), KeyOutcome::Miss);
  EXPECT_EQ(practice::TypeKey(p, Key('b', 62100)), KeyOutcome::Echo);
  EXPECT_EQ(practice::TypeKey(p, Key(0x0D, 62200)), KeyOutcome::LineClosed);
  practice::CloseLine(p, At(9, 1, 5));
  EXPECT_EQ(p.totals.totalSeconds, 5);  // 2 before the stop, 3 after
  EXPECT_EQ(p.totals.missCount, 1);
  // A stop that began before the cursor came to its character (before the
  // line was shown) leaves it the time from the continue on.
  practice::StartLine(p, "c", At(9, 2, 0), 70000);
  practice::CountStop(p, {.stoppedAt = At(9, 1, 59),
                          .continuedAt = At(9, 2, 30),
                          .stoppedAtMs = 69000,
                          .continuedAtMs = 100000});
  EXPECT_EQ(p.cursorSinceMs, 100000u);
}

}  // namespace

namespace {

// The time of each right key and what its misses cost go to the practice's
// table as the keys come, the time of a stop left out of both.
TEST(KeyTimes, EachRightKeyHasItsTimeAndItsMissesTheirCost) {
  practice::Practice p;
  practice::StartLine(p, "abc", At(9, 0, 0), 1000);
  EXPECT_EQ(practice::TypeKey(p, Key('a', 1400)), KeyOutcome::Echo);
  // Two wrong keys at "b", the first 100 ms after "a", the right one 350 ms
  // after the first wrong one.
  EXPECT_EQ(practice::TypeKey(p, Key('x', 1500)), KeyOutcome::Miss);
  EXPECT_EQ(practice::TypeKey(p, Key('y', 1700)), KeyOutcome::Miss);
  EXPECT_EQ(practice::TypeKey(p, Key('b', 1850)), KeyOutcome::Echo);
  // A wrong key at "c", then a stop of 60 s, then the right key: 350 ms at
  // "c" and 200 ms lost, not 60.2 s.
  EXPECT_EQ(practice::TypeKey(p, Key('z', 2000)), KeyOutcome::Miss);
  practice::CountStop(p, {.stoppedAt = At(9, 0, 1),
                          .continuedAt = At(9, 1, 1),
                          .stoppedAtMs = 2100,
                          .continuedAtMs = 62100});
  EXPECT_EQ(practice::TypeKey(p, Key('c', 62200)), KeyOutcome::Echo);
  // A wrong key while Enter is due.
  EXPECT_EQ(practice::TypeKey(p, Key('q', 62300)), KeyOutcome::Miss);
  EXPECT_EQ(practice::TypeKey(p, Key(0x0D, 62350)), KeyOutcome::LineClosed);
  const practice::KeyTimes& t = p.keys.times;
  ASSERT_EQ(t.count, 4);
  EXPECT_EQ(std::vector<std::uint32_t>(t.intervalsMs.begin(),
                                       t.intervalsMs.begin() + t.count),
            (std::vector<std::uint32_t>{400, 450, 350, 150}));
  EXPECT_EQ(t.lostMs, 350u + 200u + 50u);
}

}  // namespace
