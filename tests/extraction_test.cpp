// Tests of the sample extraction: priming, counting, reduction and the
// capacity limit.
#include "model/extraction.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sample_models.hpp"

namespace {

using model::InsertStatus;
using model::SampleStep;
using testing_support::CodeOf;
using testing_support::Follow;

struct Gram {
  std::string_view text;  // the 5-gram, context then successor
  std::uint16_t stored;   // its counter after normalisation
};

TEST(ReadSample, CountsEveryFiveGramAfterThePrimingOnes) {
  struct Case {
    std::string_view sample;
    SampleStep end;
    std::array<std::uint16_t, 5> nodeCount;  // [1..4]
    std::vector<Gram> grams;
  };
  const Case cases[] = {
      {"abcdef\n", SampleStep::Ended, {0, 1, 1, 1, 1}, {{"bcdef", 32767}}},
      {"abcde\n", SampleStep::Ended, {0, 0, 0, 0, 0}, {}},
      {"abcde\r\n", SampleStep::Ended, {0, 1, 1, 1, 1}, {{"bcde ", 32767}}},
      {"abcde", SampleStep::TooSmall, {}, {}},
      {"abcd\n", SampleStep::TooSmall, {}, {}},
      {"a, b\n", SampleStep::TooSmall, {}, {}},
      {"", SampleStep::TooSmall, {}, {}},
      // Separators fold into one space; the last byte is never used.
      {"\n\nA b. C b. D\n.",
       SampleStep::Ended,
       {0, 6, 6, 7, 8},
       {{"a b. ", 32767},
        {" b. c", 16383},
        {" b. d", 32766},
        {"b. d ", 32767}}},
      // A context's successors, by falling count, share 32767.
      {"zThe cab. The cat. The car. The cat.\n",
       SampleStep::Ended,
       {0, 13, 15, 17, 19},
       {{"e cat", 16383},
        {"e cab", 24574},
        {"e car", 32765},
        {"the c", 32767},
        {" cat.", 32767},
        {"cat. ", 32767}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.sample)));
    auto m = std::make_unique<model::MarkovModel>();
    model::ContextWindow window{};
    EXPECT_EQ(testing_support::ReadSampleText(c.sample, *m, window), c.end);
    EXPECT_EQ(m->nodeCount, c.nodeCount);
    EXPECT_TRUE(model::CheckInvariants(*m));
    for (const Gram& g : c.grams) {
      const model::RecordIndex counter = Follow(*m, g.text);
      ASSERT_NE(counter, 0) << g.text;
      EXPECT_EQ(m->counts.counters[counter], g.stored) << g.text;
    }
  }
}

TEST(ReadSample, SixLettersMakeOnePath) {
  auto m = std::make_unique<model::MarkovModel>();
  model::ContextWindow window{};
  ASSERT_EQ(testing_support::ReadSampleText("abcdef\n", *m, window),
            SampleStep::Ended);
  EXPECT_EQ(window, (model::ContextWindow{2, 3, 4, 5, 6}));
  EXPECT_EQ(m->rootTable[CodeOf('b')], 1);
  for (std::size_t level = 1; level <= model::Levels; ++level) {
    const model::NodeRecord r = model::NodeTable(*m, level)[1];
    EXPECT_EQ(r.code, level + 2) << level;
    EXPECT_EQ(r.sibling, 0) << level;
    EXPECT_EQ(r.link, 1) << level;
  }
  EXPECT_EQ(m->counts.used, 1);
  EXPECT_EQ(m->counts.counters[1], 32767);
}

TEST(ReadSample, EmptiesTheModelFirst) {
  model::ContextWindow window{};
  auto m = testing_support::ModelFromSample("the quick brown fox.\n", window);
  ASSERT_TRUE(model::ModelPresent(*m));
  EXPECT_EQ(testing_support::ReadSampleText("abcd\n", *m, window),
            SampleStep::TooSmall);
  EXPECT_FALSE(model::ModelPresent(*m));
  EXPECT_EQ(m->counts.used, 0);
}

// The context "aaaa" is followed by "c" three times, then by "a" n times:
// the sample is "baaaac" "aaaac" "aaaac", then n + 4 letters "a" and a line
// end.  The 65536th "a" halves the context to 32767 and 1 and counts on to
// 32768; each 32768 further ones halve it again.
TEST(ReadSample, AFullCounterHalvesItsContext) {
  struct Case {
    std::size_t n;
    std::uint16_t storedA;
    std::uint16_t storedC;
  };
  const Case cases[] = {
      {65535, 32765, 32766},  // counts 65535 and 3
      {65536, 32766, 32766},  // 32768 and 1
      {98303, 32766, 32766},  // 65535 and 1
      {98304, 32767, 32767},  // 32768 and 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const std::string sample =
        "baaaacaaaacaaaac" + std::string(c.n + 4, 'a') + "\n";
    model::ContextWindow window{};
    auto m = testing_support::ModelFromSample(sample, window);
    const model::RecordIndex a = Follow(*m, "aaaaa");
    const model::RecordIndex cc = Follow(*m, "aaaac");
    ASSERT_NE(a, 0);
    ASSERT_NE(cc, 0);
    EXPECT_EQ(m->counts.counters[a], c.storedA);
    EXPECT_EQ(m->counts.counters[cc], c.storedC);
  }
}

TEST(ReadSample, StepsShowProgressAndEachReduction) {
  struct Case {
    std::string sample;
    long readings;    // progress steps
    long reductions;  // Reduced steps
    long blocks;      // BlockRead steps: 4096 bytes, then 4095 at a time
    SampleStep last;
  };
  const Case cases[] = {
      // Five priming bytes, then 8191 counted: one progress step, at the
      // 4096th byte of the counting; with 8192, a second.
      {"abcde" + std::string(8191, 'x') + "\n", 1, 0, 3, SampleStep::Ended},
      {"abcde" + std::string(8192, 'x') + "\n", 2, 0, 3, SampleStep::Ended},
      {"abcd\n", 0, 0, 1, SampleStep::TooSmall},
      // 65551 bytes counted; the 65536th "a" after "aaaa" halves it once.
      {"baaaacaaaacaaaac" + std::string(65540, 'a') + "\n", 16, 1, 17,
       SampleStep::Ended},
      {"baaaacaaaacaaaac" + std::string(65539, 'a') + "\n", 16, 0, 17,
       SampleStep::Ended},
  };
  auto m = std::make_unique<model::MarkovModel>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample.size());
    std::vector<SampleStep> steps;
    model::ContextWindow window{};
    EXPECT_EQ(testing_support::ReadSampleText(c.sample, *m, window, &steps),
              c.last);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), SampleStep::Reading),
              c.readings);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), SampleStep::Reduced),
              c.reductions);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), SampleStep::BlockRead),
              c.blocks);
    EXPECT_EQ(steps.size(), static_cast<std::size_t>(c.readings + c.reductions +
                                                     c.blocks + 1));
  }
}

// A step comes back after every block read from the file, while the first
// window fills as later on, so that a slow sample, or an endless one that
// never gives five codes, can show that work goes on.
TEST(ReadSample, ComesBackAfterEveryBlockRead) {
  struct Case {
    std::size_t size;  // bytes in the file
    long blocks;       // 4096 bytes, then 4095 after the one held back
  };
  const Case cases[] = {{0, 1},     {1, 1},    {4095, 1}, {4096, 2},
                        {4097, 2},  {8190, 2}, {8191, 3}, {8192, 3},
                        {12285, 3}, {12286, 4}};
  auto m = std::make_unique<model::MarkovModel>();
  for (const Case& c : cases) {
    // Letters, whose codes fill the window at once, and digits, which are
    // all dropped, so that the window never fills.
    for (const char first : {'a', '0'}) {
      SCOPED_TRACE(testing::Message() << c.size << " bytes from " << first);
      std::string sample(c.size, first);
      for (std::size_t i = 0; i < c.size; ++i) {
        sample[i] = static_cast<char>(first + static_cast<char>(i % 10));
      }
      std::vector<SampleStep> steps;
      model::ContextWindow window{};
      const SampleStep last =
          testing_support::ReadSampleText(sample, *m, window, &steps);
      EXPECT_EQ(last, first == 'a' && c.size > 5 ? SampleStep::Ended
                                                 : SampleStep::TooSmall);
      EXPECT_EQ(std::count(steps.begin(), steps.end(), SampleStep::BlockRead),
                c.blocks);
      EXPECT_EQ(steps.front(), SampleStep::BlockRead);
    }
  }
}

// The 5-gram of number i: its digits in base 29 go to the given window
// positions, fastest first; the other positions hold "a".
model::ContextWindow Enumerated(std::size_t i,
                                const std::vector<std::size_t>& positions) {
  model::ContextWindow w{1, 1, 1, 1, 1};
  for (const std::size_t p : positions) {
    w[p] = static_cast<model::CharCode>(i % model::CodeCount + 1);
    i /= model::CodeCount;
  }
  return w;
}

TEST(InsertFiveGram, StopsAtTheCapacityOfEveryDeeperLevel) {
  struct Case {
    const char* name;
    std::vector<std::size_t> positions;  // that vary, fastest first
    std::size_t fullLevel;               // the level that is full first
  };
  const Case cases[] = {
      {"new successors", {4, 3, 2, 1, 0}, 4},
      {"new contexts", {3, 2, 1, 0}, 3},
      {"new third codes", {2, 1, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = std::make_unique<model::MarkovModel>();
    std::size_t i = 0;
    for (; i < model::MaxNodes; ++i) {
      const model::InsertResult r =
          model::InsertFiveGram(*m, Enumerated(i, c.positions));
      ASSERT_EQ(r.status, InsertStatus::Counted) << i;
      EXPECT_EQ(r.counter, i + 1);
      m->counts.counters[r.counter] = 1;
    }
    EXPECT_EQ(m->nodeCount[c.fullLevel], model::MaxNodes);
    const auto before = m->nodeCount;
    EXPECT_EQ(model::InsertFiveGram(*m, Enumerated(i, c.positions)).status,
              InsertStatus::CapacityLimit);
    EXPECT_EQ(m->nodeCount, before) << "a full level adds nothing";
    EXPECT_EQ(m->counts.used, model::MaxNodes);
    EXPECT_TRUE(model::CheckInvariants(*m));
    const model::InsertResult first =
        model::InsertFiveGram(*m, Enumerated(0, c.positions));
    EXPECT_EQ(first.status, InsertStatus::Counted);
    EXPECT_EQ(first.counter, 1) << "what was counted is still found";
  }
}

TEST(InsertFiveGram, ANewContextAtTheLimitLeavesItsLastRecordUnlinked) {
  auto m = std::make_unique<model::MarkovModel>();
  const std::vector<std::size_t> successorsFirst = {4, 3, 2, 1, 0};
  for (std::size_t i = 0; i < model::MaxNodes; ++i) {
    ASSERT_EQ(model::InsertFiveGram(*m, Enumerated(i, successorsFirst)).status,
              InsertStatus::Counted);
  }
  // 13000 = 448 * 29 + 8: the contexts "aaaa" to "aapn" exist.  "aap." is
  // new, below an existing "aap": its level-3 record gets its code, but
  // level 4 is full.
  const model::ContextWindow w = {1, 1, CodeOf('p'), model::PeriodCode, 1};
  const auto before = m->nodeCount;
  EXPECT_EQ(model::InsertFiveGram(*m, w).status, InsertStatus::CapacityLimit);
  EXPECT_EQ(m->nodeCount[2], before[2]);
  EXPECT_EQ(m->nodeCount[model::ContextLevel], before[3] + 1);
  const model::NodeRecord added = model::NodeTable(
      *m, model::ContextLevel)[m->nodeCount[model::ContextLevel]];
  EXPECT_EQ(added.code, model::PeriodCode);
  EXPECT_EQ(added.link, 0);
  EXPECT_EQ(m->nodeCount[4], model::MaxNodes);
  EXPECT_TRUE(model::CheckInvariants(*m));
}

TEST(ReadSample, StopsAtAFullTableWithAUsableModel) {
  auto m = std::make_unique<model::MarkovModel>();
  model::ContextWindow window{};
  EXPECT_EQ(testing_support::ReadSampleText(
                testing_support::NoiseSample(100000), *m, window),
            SampleStep::CapacityLimit);
  EXPECT_TRUE(model::ModelPresent(*m));
  EXPECT_TRUE(model::CheckInvariants(*m));
  EXPECT_EQ(m->nodeCount[4], model::MaxNodes);
}

}  // namespace
