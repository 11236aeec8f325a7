// Tests of the practice text generator.
#include "text/generator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sample_models.hpp"

namespace {

using testing_support::StateBeforeDraw;
using testing_support::WindowOf;
using text::RandomState;
using text::SentenceFlags;

using testing_support::Generator;
using testing_support::LineBuffer;

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

TEST(GenerateLine, EnglishLinesKeepTheirShape) {
  Generator g;
  const std::string sample = testing_support::EnglishSample();
  ASSERT_GT(sample.size(), 2000u);
  auto m = testing_support::ModelFromSample(sample, g.window);
  for (int n = 0; n < 300; ++n) {
    const std::string line = g.Line(*m);
    SCOPED_TRACE(line);
    EXPECT_GE(line.size(), text::LineBreakColumn);
    EXPECT_LE(line.size(), LineBuffer - 1);
    EXPECT_NE(line.back(), ' ');
    EXPECT_EQ(line.find_first_not_of(
                  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ '."),
              std::string::npos);
    EXPECT_EQ(line.find("  "), std::string::npos);
    for (std::size_t i = 1; i < line.size(); ++i) {
      if (!IsLetter(line[i])) continue;
      if (line[i - 1] == '.') {
        EXPECT_TRUE(std::islower(line[i])) << i;
      }
      if (i >= 2 && line[i - 2] == '.' && line[i - 1] == ' ') {
        EXPECT_TRUE(std::isupper(line[i])) << i;
      }
    }
  }
}

// The context index only saves the walk: lines, draws, window and flags are
// those of the same model without it, on a model of English and on one
// stopped by a full table (which leaves records without a list, and
// windows that leave the tree).
TEST(GenerateLine, TheContextIndexChangesNothing) {
  const std::string samples[] = {testing_support::EnglishSample(),
                                 testing_support::NoiseSample(200000)};
  for (const std::string& sample : samples) {
    Generator indexed;
    auto m = testing_support::ModelFromSample(sample, indexed.window);
    ASSERT_TRUE(m->contextIndex.built);
    ASSERT_TRUE(model::CheckInvariants(*m));
    const auto slotsInUse = std::count_if(
        m->contextIndex.slots.begin(), m->contextIndex.slots.end(),
        [](std::uint32_t slot) { return slot != 0; });
    EXPECT_EQ(slotsInUse, m->nodeCount[model::ContextLevel])
        << "every context is indexed";
    auto walked = std::make_unique<model::MarkovModel>(*m);
    walked->contextIndex.built = false;
    Generator plain = indexed;
    for (int n = 0; n < 300; ++n) {
      ASSERT_EQ(indexed.Line(*m), plain.Line(*walked)) << n;
      ASSERT_EQ(indexed.random, plain.random) << n;
      ASSERT_EQ(indexed.window, plain.window) << n;
      ASSERT_EQ(indexed.flags.afterPeriod, plain.flags.afterPeriod) << n;
      ASSERT_EQ(indexed.flags.capitalNext, plain.flags.capitalNext) << n;
    }
  }
}

// The lines of the English model from a known state, as the program has
// always made them: the first three, and over a thousand lines the random
// state, the window and an FNV-1a hash of every line with its NUL.
TEST(GenerateLine, EnglishLinesAreTheProgramsOwn) {
  Generator g;
  auto m = testing_support::ModelFromSample(testing_support::EnglishSample(),
                                            g.window);
  const std::string_view first[] = {
      "oof its rocked back down on the path to fade she walked beside",
      "hill he crowded never once said when the could ask about the",
      "letters she thought for her. He narrow she could seemed at her"};
  std::uint32_t hash = 2166136261u;
  for (int n = 0; n < 1000; ++n) {
    const std::string line = g.Line(*m);
    if (n < 3) {
      EXPECT_EQ(line, first[n]);
    }
    for (const char c : line + '\0') {
      hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
  }
  EXPECT_EQ(g.random, 3386023518u);
  EXPECT_EQ(g.window, WindowOf(" the "));
  EXPECT_EQ(hash, 2223803702u);
}

// Every context of this text, read round and round, has one successor, so a
// model of it writes the text on from any window, whatever the draws.
constexpr std::string_view Cycle =
    "alpha bravo charlie.. delta echo e.g. foxtrot golf hotel india juliet "
    "kilo lima mike november oscar papa quebec romeo sierra tango uniform "
    "victor whiskey xray yankee zulu "
    "abcdefghijklmnopqrstuvwxyzyxwvutsrqponmlkjihgfedcbaacegikmoqsuwybdfhjlnp"
    "rtvxz ";

TEST(GenerateLine, FollowsTheModelAndItsSentenceRules) {
  struct Case {
    std::string_view window;  // the five characters before the line
    std::vector<std::string_view> lines;
  };
  const Case cases[] = {
      // Capitals after ". " and at the start; not right after ".".
      {"vxz a",
       {"Lpha bravo charlie.. Delta echo e.g. Foxtrot golf hotel india",
        "juliet kilo lima mike november oscar papa quebec romeo sierra"}},
      // A space at position 60 ends the line; at 59 it does not.
      {"echo ",
       {"E.g. Foxtrot golf hotel india juliet kilo lima mike november"}},
      {"mber ",
       {"Oscar papa quebec romeo sierra tango uniform victor whiskey xray"}},
      // A full line ends at 127 characters, in the middle of a word, and the
      // next line goes on with the rest of the word.
      {" rome",
       {"O sierra tango uniform victor whiskey xray yankee zulu "
        "abcdefghijklmnopqrstuvwxyzyxwvutsrqponmlkjihgfedcbaacegikmoqsuwybdf"
        "hjlnp",
        "rtvxz alpha bravo charlie.. Delta echo e.g. Foxtrot golf hotel"}},
      // A 127th character that is a space is dropped.
      {" sier",
       {"Ra tango uniform victor whiskey xray yankee zulu "
        "abcdefghijklmnopqrstuvwxyzyxwvutsrqponmlkjihgfedcbaacegikmoqsuwybdf"
        "hjlnprtvxz"}},
  };
  model::ContextWindow unused{};
  const std::string sample = std::string(Cycle) + std::string(Cycle) + "\n";
  auto m = testing_support::ModelFromSample(sample, unused);
  ASSERT_EQ(m->nodeCount[4], m->nodeCount[model::ContextLevel])
      << "one successor per context";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    Generator g;
    g.window = WindowOf(c.window);
    for (const std::string_view expected : c.lines) {
      EXPECT_EQ(g.Line(*m), expected);
    }
  }
}

// "abcd" is followed by x, y and z, three, two and one times in each round,
// so its successor list holds them in that order; every other context of
// the text has one successor.  With the shares set to 10000, 20000 and
// 30000, a draw picks the first successor whose share it does not exceed,
// and the last one takes every draw above the last share.
TEST(GenerateLine, ADrawPicksTheFirstSuccessorWhoseShareIsAtLeastTheDraw) {
  constexpr std::string_view Round = "abcdx abcdx abcdx abcdy abcdy abcdz ";
  model::ContextWindow unused{};
  auto m = testing_support::ModelFromSample(
      std::string(Round) + std::string(Round) + "\n", unused);
  const std::uint16_t shares[] = {10000, 20000, 30000};
  std::string successors;
  model::RecordIndex node = testing_support::Follow(*m, "abcd");
  for (const std::uint16_t share : shares) {
    ASSERT_NE(node, 0);
    const model::NodeRecord& r = model::NodeTable(*m, model::Levels)[node];
    successors += model::CodeToChar(r.code);
    m->counts.counters[r.link] = share;
    node = r.sibling;
  }
  ASSERT_EQ(node, 0);
  ASSERT_EQ(successors, "xyz");
  ASSERT_TRUE(model::CheckInvariants(*m));

  struct Case {
    std::uint16_t draw;
    char chosen;
  };
  const Case cases[] = {{0, 'x'},     {1, 'x'},     {9999, 'x'},  {10000, 'x'},
                        {10001, 'y'}, {19999, 'y'}, {20000, 'y'}, {20001, 'z'},
                        {30000, 'z'}, {30001, 'z'}, {32767, 'z'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    Generator g;
    g.window = WindowOf(" abcd");
    g.flags.capitalNext = false;
    g.random = StateBeforeDraw(c.draw);
    EXPECT_EQ(g.Line(*m).front(), c.chosen);
  }
}

// Steps a copy of the generator state by n draws.
RandomState After(RandomState state, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) static_cast<void>(text::Random(state));
  return state;
}

// The models of "abcdef" and "abcde" CR LF know one context only, "bcde":
// from anywhere else every character costs four misses (the root entry is 0,
// then levels 1 to 3) and one choice, and the line starts again each time.
// The line ends after 200000 choices instead of never: at the next character
// that is not a space, or empty when the model writes nothing but spaces.
TEST(GenerateLine, ATinyModelEndsItsLineAfterTheChoiceBound) {
  struct Case {
    std::string_view sample;
    std::string_view line;
    std::string_view window;
  };
  const Case cases[] = {{"abcdef\n", "f", "fffff"}, {"abcde\r\n", "", "     "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.sample)));
    Generator g;
    auto m = testing_support::ModelFromSample(c.sample, g.window);
    g.random = 7;
    EXPECT_EQ(g.Line(*m), c.line);
    EXPECT_EQ(g.random, After(7, 5 * 200000));
    EXPECT_EQ(g.window, WindowOf(c.window));
  }
}

// A model no sample makes, but a model file can hold: "a" then three
// spaces is followed by "x", and from a window of spaces the walk always
// finds a space, after a miss at the root.  Past the bound the lone space
// is not a line, and the model can write an "x", but never will from there:
// after twice the bound the line ends empty instead of never.
TEST(GenerateLine, AModelThatWritesOnlySpacesFromHereEndsWithAnEmptyLine) {
  using testing_support::CodeOf;
  auto m = std::make_unique<model::MarkovModel>();
  m->nodeCount = {0, 1, 1, 2, 2};
  m->rootTable[CodeOf('a')] = 1;
  model::NodeTable(*m, 1)[1] = {CodeOf(' '), 0, 1};
  model::NodeTable(*m, 2)[1] = {CodeOf(' '), 0, 1};
  model::NodeTable(*m, model::ContextLevel)[1] = {CodeOf('q'), 2, 1};
  model::NodeTable(*m, model::ContextLevel)[2] = {CodeOf(' '), 0, 2};
  model::NodeTable(*m, 4)[1] = {CodeOf('x'), 0, 1};
  model::NodeTable(*m, 4)[2] = {CodeOf(' '), 0, 2};
  m->counts.used = 2;
  m->counts.counters[1] = m->counts.counters[2] = 32767;
  ASSERT_TRUE(model::CheckInvariants(*m));
  Generator g;
  g.window = WindowOf("     ");
  g.random = 7;
  EXPECT_EQ(g.Line(*m), "");
  // A draw for the miss at the root and one for the choice, per space.
  EXPECT_EQ(g.random, After(7, 2 * 400000));
}

// A record matched at level 3 whose link is 0, as an extraction stopped by
// a full table leaves one: the walk treats it as a miss at level 4.
TEST(GenerateLine, AnUnlinkedRecordIsAMiss) {
  Generator g;
  auto m = testing_support::ModelFromSample("abcdef\n", g.window);
  auto level3 = model::NodeTable(*m, model::ContextLevel);
  level3[1].sibling = 2;
  level3[2] = model::NodeRecord{testing_support::CodeOf('x'), 0, 0};
  m->nodeCount[model::ContextLevel] = 2;
  ASSERT_TRUE(model::CheckInvariants(*m));
  g.window = WindowOf("abcdx");
  g.random = 7;
  EXPECT_EQ(g.Line(*m), "f");
  // One miss and one choice for the first character, five draws for each
  // later one, as above.
  EXPECT_EQ(g.random, After(7, 2 + 5 * 199999));
}

// The model of "aaaaaa" knows "aaaa" followed by "a".  A window with a "z"
// misses once per character, one level higher each time, until the "z" has
// left it: each miss costs a draw and drops the line written so far, each
// character one draw for its choice, and the line fills to 127.
TEST(GenerateLine, EachMissCostsADrawAndDropsTheLine) {
  struct Case {
    std::string_view window;
    std::size_t missingCharacters;  // characters written with a miss
    bool capital;                   // the first character survives
  };
  const Case cases[] = {
      {"zaaaa", 0, true},  {"azaaa", 1, true},  {"aazaa", 2, false},
      {"aaaza", 3, false}, {"aaaaz", 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    Generator g;
    auto m = testing_support::ModelFromSample("aaaaaa\n", g.window);
    g.window = WindowOf(c.window);
    g.random = 99;
    const std::string line = g.Line(*m);
    EXPECT_EQ(line, (c.capital ? "A" : "a") + std::string(126, 'a'));
    // The line is the 127 characters from the last one with a miss on.
    const std::size_t characters =
        std::max<std::size_t>(c.missingCharacters, 1) + 126;
    EXPECT_EQ(g.random, After(99, characters + c.missingCharacters));
  }
}

// Every window of "a" and "b" is a context of this model, with one
// successor, except "abab", which each test below breaks in its own way.
// The text comes round to "abab" at least once every 16 characters, so each
// line starts again that often, ends at the choice bound, and holds only
// what was written after the last miss.
TEST(GenerateLine, AMissStartsTheLineAgain) {
  enum class Break { UnlinkedRecord, MissingRecord };
  const Break breaks[] = {Break::UnlinkedRecord, Break::MissingRecord};
  for (const Break how : breaks) {
    SCOPED_TRACE(static_cast<int>(how));
    Generator g;
    auto m = testing_support::ModelFromSample(
        "aaaabaabbababbbbaaaabaabbababbbb\n", g.window);
    ASSERT_EQ(m->nodeCount[model::ContextLevel], 16);
    model::RecordIndex last = 0;
    const auto abab =
        model::FindInList(*m, 3, testing_support::Follow(*m, "aba"),
                          testing_support::CodeOf('b'), last);
    ASSERT_TRUE(abab);
    model::NodeRecord& record =
        model::NodeTable(*m, model::ContextLevel)[*abab];
    switch (how) {
    case Break::UnlinkedRecord: record.link = 0; break;
    case Break::MissingRecord:
      record.code = testing_support::CodeOf('z');
      break;
    }
    const std::string line = g.Line(*m);
    EXPECT_FALSE(line.empty());
    EXPECT_LE(line.size(), 16u) << line;
    EXPECT_EQ(line.find_first_not_of("abAB"), std::string::npos) << line;
  }
}

TEST(GenerateLine, ASentenceOfAFewWordsNeverHangs) {
  Generator g;
  auto m =
      testing_support::ModelFromSample("The cat sat on the mat.\n", g.window);
  for (int n = 0; n < 5; ++n) {
    const std::string line = g.Line(*m);
    SCOPED_TRACE(line);
    EXPECT_FALSE(line.empty());
    EXPECT_LE(line.size(), LineBuffer - 1);
    EXPECT_NE(line.back(), ' ');
    EXPECT_EQ(line.find_first_not_of("abcdefghijklmnopqrstuvwxyzCTSOM '."),
              std::string::npos);
  }
}

}  // namespace
