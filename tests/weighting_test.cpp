// Tests of the generator's choice weighted toward given codes and pairs, and
// kept inside a set of codes.
#include "text/weighting.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sample_models.hpp"
#include "text/generator.hpp"

namespace {

using model::RecordIndex;
using testing_support::CodeOf;
using testing_support::Generator;
using testing_support::WindowOf;
using text::ChoiceStatus;
using text::CodeSet;
using text::Weight;

// The set of the codes of text's characters (lower case).
constexpr CodeSet SetOf(std::string_view text) {
  CodeSet set = 0;
  for (const char c : text) set |= text::CodeBit(CodeOf(c));
  return set;
}

// A table and the scratch space it is prepared in.
struct Prepared {
  std::unique_ptr<text::ChoiceScratch> scratch =
      std::make_unique<text::ChoiceScratch>();
  std::unique_ptr<text::ChoiceTable> table =
      std::make_unique<text::ChoiceTable>();

  ChoiceStatus Prepare(const model::MarkovModel& m,
                       const text::Weights& weights,
                       CodeSet set = text::EveryCode) {
    return text::PrepareChoice(m, weights, set, *scratch, *table);
  }
};

bool SameTable(const text::ChoiceTable& a, const text::ChoiceTable& b) {
  return a.shape == b.shape && a.restricted == b.restricted &&
         a.below == b.below && a.usable == b.usable &&
         a.restartCount == b.restartCount && a.restarts == b.restarts;
}

TEST(StepWeight, TheProductOfCodeAndPairWithinOneAndTheCap) {
  struct Case {
    Weight ofCode;
    Weight ofPair;
    Weight step;
  };
  const Case cases[] = {
      {0, 0, 256},        {256, 256, 256},   {100, 768, 768},
      {512, 256, 512},    {256, 512, 512},   {512, 512, 1024},
      {300, 300, 351},    {1024, 256, 1024}, {2048, 128, 2048},
      {1024, 1024, 2048}, {4096, 256, 2048}, {0xFFFF, 0xFFFF, 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ofCode << " x " << c.ofPair);
    text::Weights w;
    w.ofCode[CodeOf('q')] = c.ofCode;
    w.ofPair[CodeOf('d')][CodeOf('q')] = c.ofPair;
    EXPECT_EQ(text::StepWeight(w, CodeOf('d'), CodeOf('q')), c.step);
    EXPECT_EQ(text::StepWeight(w, CodeOf('e'), CodeOf('q')),
              std::max<Weight>(std::min<Weight>(c.ofCode, 2048), 256))
        << "the pair after another code keeps its own weight";
  }
}

// "abcd" is followed by p, q and r, with the shares 16383, 24575 and 32767
// (draws 16384, 8192 and 8192).  Each case weighs them by code, by the pair
// each makes after d, or leaves one out of the set, and gives the thresholds
// the list's weighted draws come to out of 32768.
TEST(PrepareChoice, WeightsRenormaliseEachList) {
  struct Case {
    const char* what;
    std::array<Weight, 3> ofCode;  // of p, q and r
    std::array<Weight, 3> ofPair;  // of dp, dq and dr
    CodeSet set;
    std::array<std::uint16_t, 3> below;
  };
  constexpr CodeSet All = text::EveryCode;
  const Case cases[] = {
      {"no weights: the model's own thresholds, one above each share",
       {0, 0, 0},
       {0, 0, 0},
       All,
       {16384, 24576, 32768}},
      {"below one counts as one",
       {128, 1, 255},
       {0, 0, 0},
       All,
       {16384, 24576, 32768}},
      {"all the same", {512, 512, 512}, {0, 0, 0}, All, {16384, 24576, 32768}},
      {"by code: 1:1:2",
       {256, 512, 1024},
       {0, 0, 0},
       All,
       {8192, 16384, 32768}},
      // The best step of a list gets MaxWeight (2048) and the others their
      // part of it to 1/256: q's 3 is 2048, p's and r's 1 are 683.
      {"by pair: 2:3:1", {0, 0, 0}, {0, 768, 0}, All, {10925, 27305, 32768}},
      {"code and pair multiply",
       {0, 512, 0},
       {0, 384, 0},
       All,
       {10925, 27305, 32768}},
      {"capped at eight: 8:1:1",
       {4096, 256, 256},
       {0, 0, 0},
       All,
       {29127, 30947, 32768}},
      {"code and pair capped together: 2:8:1",
       {0, 1024, 0},
       {0, 1024, 0},
       All,
       {5957, 29789, 32768}},
      {"q left out",
       {0, 0, 0},
       {0, 0, 0},
       SetOf("abcdpr "),
       {21845, 21845, 32768}},
      {"q left out, r weighed",
       {0, 0, 0},
       {0, 0, 1024},
       SetOf("abcdpr "),
       {10922, 10922, 32768}},
      {"only r", {0, 0, 0}, {0, 0, 0}, SetOf("abcdr "), {0, 0, 32768}},
  };
  auto m = testing_support::ListModel(3);
  const std::vector<RecordIndex> list =
      testing_support::ListRecords(*m, "abcd");
  ASSERT_EQ(list.size(), 3u);
  const std::uint16_t shares[] = {16383, 24575, 32767};
  const auto successors = model::NodeTable(*m, model::Levels);
  for (std::size_t i = 0; i < list.size(); ++i) {
    ASSERT_EQ(successors[list[i]].code, CodeOf(static_cast<char>('p' + i)));
    m->counts.counters[successors[list[i]].link] = shares[i];
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    text::Weights w;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const model::CharCode code = successors[list[i]].code;
      w.ofCode[code] = c.ofCode[i];
      w.ofPair[CodeOf('d')][code] = c.ofPair[i];
    }
    Prepared p;
    ASSERT_EQ(p.Prepare(*m, w, c.set), ChoiceStatus::Ready);
    EXPECT_EQ(p.table->restricted, c.set != All);
    std::array<std::uint16_t, 3> below{};
    for (std::size_t i = 0; i < list.size(); ++i) {
      below[i] = p.table->below[list[i]];
    }
    EXPECT_EQ(below, c.below);
  }
}

// "abcd" is followed by p or q, as often, and p always by z, q by y; only z
// is weak (8 times).  Neither p nor q is weak itself, but p leads to z: it
// is worth the gain of z, ln 8, one character on (0.95 ln 8), more than q,
// so q's weight is 8 e^(-0.95 ln 8) = 8^0.05 = 1.1094 (284 of 256 a one)
// against p's 8 (2048), and p takes 2048 / (2048 + 284) of the draws.
TEST(PrepareChoice, ASuccessorThatLeadsToAWeakCharacterIsFavoured) {
  const std::string round = "abcdpz abcdqy ";
  model::ContextWindow unused{};
  auto m = testing_support::ModelFromSample(" " + round + round + "\n", unused);
  const std::vector<RecordIndex> list =
      testing_support::ListRecords(*m, "abcd");
  const auto successors = model::NodeTable(*m, model::Levels);
  ASSERT_EQ(list.size(), 2u);
  ASSERT_EQ(successors[list[0]].code, CodeOf('p'));
  ASSERT_EQ(successors[list[1]].code, CodeOf('q'));
  text::Weights w;
  w.ofCode[CodeOf('z')] = text::MaxWeight;
  Prepared p;
  ASSERT_EQ(p.Prepare(*m, w), ChoiceStatus::Ready);
  EXPECT_EQ(p.scratch->weight[list[0]], 2048);
  EXPECT_EQ(p.scratch->weight[list[1]], 284);
  EXPECT_EQ(p.table->below[list[0]], 28777);
  EXPECT_EQ(p.table->below[list[1]], 32768);
}

// With p, q and r weighed 1:1:2, a draw below 8192 picks p, one below 16384
// q, and every other r; one draw per character, as without weights.
TEST(GenerateLine, ADrawBelowARecordsThresholdPicksIt) {
  auto m = testing_support::ListModel(3);
  const std::vector<RecordIndex> list =
      testing_support::ListRecords(*m, "abcd");
  const std::uint16_t shares[] = {16383, 24575, 32767};
  for (std::size_t i = 0; i < list.size(); ++i) {
    m->counts.counters[model::NodeTable(*m, model::Levels)[list[i]].link] =
        shares[i];
  }
  text::Weights w;
  w.ofCode[CodeOf('q')] = 512;
  w.ofCode[CodeOf('r')] = 1024;
  Prepared p;
  ASSERT_EQ(p.Prepare(*m, w), ChoiceStatus::Ready);
  struct Case {
    std::uint16_t draw;
    char chosen;
  };
  const Case cases[] = {{0, 'p'},     {8191, 'p'},  {8192, 'q'},
                        {16383, 'q'}, {16384, 'r'}, {32767, 'r'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    Generator g;
    g.window = WindowOf(" abcd");
    g.flags.capitalNext = false;
    g.random = testing_support::StateBeforeDraw(c.draw);
    const text::RandomState start = g.random;
    const std::string line = g.Line(*m, p.table.get());
    EXPECT_EQ(line.front(), c.chosen);
    Generator plain;
    plain.window = WindowOf(" abcd");
    plain.flags.capitalNext = false;
    plain.random = start;
    static_cast<void>(plain.Line(*m));
    EXPECT_EQ(g.random, plain.random) << "the same number of draws";
  }
}

// Weights that change nothing give the model's own lines, draws, window and
// flags, on English and on a model stopped by a full table, whose lines
// miss and start again.
TEST(GenerateLine, EvenWeightsGiveTheModelsOwnLines) {
  const std::string samples[] = {testing_support::EnglishSample(),
                                 testing_support::NoiseSample(200000)};
  for (const std::string& sample : samples) {
    Generator weighted;
    auto m = testing_support::ModelFromSample(sample, weighted.window);
    Prepared p;
    ASSERT_EQ(p.Prepare(*m, text::Weights{}), ChoiceStatus::Ready);
    Generator plain = weighted;
    for (int n = 0; n < 300; ++n) {
      ASSERT_EQ(weighted.Line(*m, p.table.get()), plain.Line(*m)) << n;
      ASSERT_EQ(weighted.random, plain.random) << n;
      ASSERT_EQ(weighted.window, plain.window) << n;
      ASSERT_EQ(weighted.flags.afterPeriod, plain.flags.afterPeriod) << n;
      ASSERT_EQ(weighted.flags.capitalNext, plain.flags.capitalNext) << n;
    }
  }
}

// Each context of this text, read round and round, has one successor:
// weights have nothing to choose between.
TEST(GenerateLine, WeightsChangeNothingWhereEachListHoldsOneSuccessor) {
  constexpr std::string_view Round =
      "the quick brown fox jumps over a lazy dog. pack my box with five "
      "dozen liquor jugs. sphinx of dark quartz judge a vow. ";
  model::ContextWindow start{};
  auto m = testing_support::ModelFromSample(
      std::string(Round) + std::string(Round) + "\n", start);
  ASSERT_EQ(m->nodeCount[4], m->nodeCount[model::ContextLevel])
      << "one successor per context";
  text::Weights w;
  for (model::CharCode c = 1; c <= model::CodeCount; c += 2) {
    w.ofCode[c] = text::MaxWeight;
    w.ofPair[CodeOf(' ')][c] = 700;
  }
  Prepared p;
  ASSERT_EQ(p.Prepare(*m, w), ChoiceStatus::Ready);
  Generator weighted;
  weighted.window = start;
  Generator plain = weighted;
  for (int n = 0; n < 20; ++n) {
    EXPECT_EQ(weighted.Line(*m, p.table.get()), plain.Line(*m)) << n;
    EXPECT_EQ(weighted.random, plain.random) << n;
  }
}

// However strong the weights, every character comes from a step the model
// has: within a line, each character after the fourth is a successor of
// the four before it, with a share of the draws.
TEST(GenerateLine, WeightedLinesTakeOnlyTheModelsSteps) {
  Generator g;
  auto m = testing_support::ModelFromSample(testing_support::EnglishSample(),
                                            g.window);
  text::Weights w;
  for (const char c : std::string_view("zqxjkv")) {
    w.ofCode[CodeOf(c)] = text::MaxWeight;
  }
  w.ofPair[CodeOf('t')][CodeOf('z')] = text::MaxWeight;
  w.ofPair[CodeOf(' ')][CodeOf('.')] = text::MaxWeight;
  Prepared p;
  ASSERT_EQ(p.Prepare(*m, w), ChoiceStatus::Ready);
  const auto successors = model::NodeTable(*m, model::Levels);
  for (int n = 0; n < 300; ++n) {
    std::string line = g.Line(*m, p.table.get());
    for (char& c : line) c = static_cast<char>(std::tolower(c));
    for (std::size_t i = model::Levels; i < line.size(); ++i) {
      const std::string context = line.substr(i - model::Levels, 4);
      std::uint16_t shareBefore = 0;
      RecordIndex r = testing_support::Follow(*m, context);
      while (r != 0 && successors[r].code != CodeOf(line[i])) {
        shareBefore = m->counts.counters[successors[r].link];
        r = successors[r].sibling;
      }
      ASSERT_NE(r, 0) << line << " at " << i;
      EXPECT_GT(m->counts.counters[successors[r].link], shareBefore)
          << line << " at " << i;
    }
  }
}

TEST(PrepareChoice, AnEmptyModelLeavesTheTableAsItWas) {
  auto m = std::make_unique<model::MarkovModel>();
  Prepared p;
  p.table->below[7] = 9;
  const auto before = std::make_unique<text::ChoiceTable>(*p.table);
  EXPECT_EQ(p.Prepare(*m, text::Weights{}), ChoiceStatus::NoModel);
  EXPECT_EQ(p.Prepare(*m, text::Weights{}, SetOf("ab ")),
            ChoiceStatus::NoModel);
  EXPECT_TRUE(SameTable(*p.table, *before));
}

// The model of "ab ab ab cd cd cd ", read round and round, has ten
// contexts.  " ab " goes on with a or c, " cd " with c or a, every other
// context in one way only.
constexpr std::string_view TwoLoops = "ab ab ab cd cd cd ";
std::unique_ptr<model::MarkovModel> TwoLoopsModel() {
  model::ContextWindow unused{};
  const std::string round(TwoLoops);
  return testing_support::ModelFromSample(round + round + round + "\n", unused);
}

// Inside a set, a context can go on when one of its successors in the set
// leads to a context that can; the contexts a line starts again from are
// those that can, made of the set's codes alone.
TEST(PrepareChoice, FindsTheContextsThatCanGoOnInsideTheSet) {
  struct Case {
    std::string_view set;
    bool cWithoutDraws;  // the a before c after " ab " takes every draw
    std::vector<std::string_view> ending;  // the contexts that cannot
    std::vector<std::string_view> restarts;
  };
  const Case cases[] = {
      // ab c and cd c need c or d to go on; the contexts with c and d
      // whose way leads back to the loop of ab can go on.
      {"ab ", false, {"ab c", "cd c"}, {"ab a", "b ab", " ab "}},
      {"cd ", false, {"ab a", "cd a"}, {"cd c", "d cd", " cd "}},
      // A successor that no draw picks is no way on: " ab " and the
      // contexts that lead to it end too.
      {"cd ",
       true,
       {"ab a", "cd a", " ab ", "b ab", "d ab"},
       {"cd c", "d cd", " cd "}},
      {"abcd ",
       false,
       {},
       {"ab a", "b ab", " ab ", "ab c", "b cd", " cd ", "cd c", "d cd", "cd a",
        "d ab"}},
  };
  const std::string_view contexts[] = {"ab a", "b ab", " ab ", "ab c", "b cd",
                                       " cd ", "cd c", "d cd", "cd a", "d ab"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    auto m = TwoLoopsModel();
    ASSERT_EQ(m->nodeCount[model::ContextLevel], 10);
    if (c.cWithoutDraws) {
      const std::vector<RecordIndex> list =
          testing_support::ListRecords(*m, " ab ");
      const auto successors = model::NodeTable(*m, model::Levels);
      ASSERT_EQ(list.size(), 2u);
      ASSERT_EQ(successors[list[1]].code, CodeOf('c'));
      m->counts.counters[successors[list[0]].link] = model::ShareScale;
    }
    Prepared p;
    ASSERT_EQ(p.Prepare(*m, text::Weights{}, SetOf(c.set)),
              ChoiceStatus::Ready);
    ASSERT_TRUE(p.table->restricted);
    for (const std::string_view context : contexts) {
      const std::string window = std::string(context) + " ";
      const RecordIndex k = model::FindContext(*m, WindowOf(window));
      ASSERT_NE(k, 0) << context;
      const bool ends = std::find(c.ending.begin(), c.ending.end(), context) !=
                        c.ending.end();
      EXPECT_EQ(p.table->usable[k], !ends) << context;
    }
    std::vector<std::string> restarts;
    for (RecordIndex i = 1; i <= p.table->restartCount; ++i) {
      const std::uint32_t slot = p.table->restarts[i];
      const std::uint32_t prefix = model::SlotPrefix(slot);
      std::string context;
      for (const std::size_t olderBy : {2u, 1u, 0u}) {
        context += model::CodeToChar(model::PackedCode(prefix, olderBy));
      }
      context += model::CodeToChar(
          model::NodeTable(*m, model::ContextLevel)[model::SlotRecord(slot)]
              .code);
      restarts.push_back(context);
    }
    std::vector<std::string> expected(c.restarts.begin(), c.restarts.end());
    std::sort(restarts.begin(), restarts.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(restarts, expected);
  }
}

// A set in which no context can go on for ever is reported, and the table
// stays as it was prepared before.
TEST(PrepareChoice, ASetThatCannotGoOnIsReported) {
  auto m = TwoLoopsModel();
  Prepared p;
  ASSERT_EQ(p.Prepare(*m, text::Weights{}, SetOf("ab ")), ChoiceStatus::Ready);
  const auto before = std::make_unique<text::ChoiceTable>(*p.table);
  for (const std::string_view set : {"a ", "ab", "abc", " ", "", "xyz "}) {
    SCOPED_TRACE(set);
    EXPECT_EQ(p.Prepare(*m, text::Weights{}, SetOf(set)),
              ChoiceStatus::NoWayOn);
    EXPECT_TRUE(SameTable(*p.table, *before));
  }
  // The tiny model of "abcdefg" has no way on at all, whatever the set.
  model::ContextWindow unused{};
  auto tiny = testing_support::ModelFromSample("abcdefg\n", unused);
  EXPECT_EQ(p.Prepare(*tiny, text::Weights{}, SetOf("abcdefg ")),
            ChoiceStatus::NoWayOn);
}

// Lines inside the set {a, b, space} of TwoLoops: from a context of the
// set the line goes on; from a context that can go on but holds other
// codes, too; from one that cannot, or that the model does not know, the
// line starts again from one of the three contexts of the set, after one
// draw.  With one way on from each context, every line is known.
TEST(GenerateLine, ALineInsideASetStartsAgainWhereItCannotGoOn) {
  std::string ab20;  // " ab" 20 times: the line from "b ab"
  for (int i = 0; i < 20; ++i) ab20 += " ab";
  const std::string fromAbSpace = "Ab" + ab20;  // from " ab "
  const std::string fromAbA = "B" + ab20;       // from "ab a"
  struct Case {
    std::string_view window;  // its last four codes are the first context
    std::vector<std::string> lines;  // one of them
    bool restarted;
  };
  const Case cases[] = {
      {"x ab ", {fromAbSpace}, false},
      {"xb cd", {ab20}, false},
      {"xab c", {fromAbSpace, ab20, fromAbA}, true},
      {"xzzzz", {fromAbSpace, ab20, fromAbA}, true},
      {"\0\0\0\0\0", {fromAbSpace, ab20, fromAbA}, true},
  };
  auto m = TwoLoopsModel();
  Prepared p;
  ASSERT_EQ(p.Prepare(*m, text::Weights{}, SetOf("ab ")), ChoiceStatus::Ready);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.window)));
    Generator g;
    g.window = c.window[0] == 0 ? model::ContextWindow{} : WindowOf(c.window);
    g.random = 77;
    const std::string line = g.Line(*m, p.table.get());
    EXPECT_NE(std::find(c.lines.begin(), c.lines.end(), line), c.lines.end())
        << line;
    text::RandomState expected = 77;
    for (std::size_t i = 0; i < line.size() + 1 + c.restarted; ++i) {
      static_cast<void>(text::Random(expected));
    }
    EXPECT_EQ(g.random, expected) << "a draw a character, one a restart";
  }
}

// On English, the contexts that can go on inside a set are as many as a
// plain fixed point over the sample's own 4-grams finds (worked out apart
// from the program), and a line kept to the set holds only its codes and is
// a practice line: it never misses, so it is never cut short.
TEST(GenerateLine, EnglishLinesKeepToTheirSet) {
  struct Case {
    std::string_view set;
    ChoiceStatus status;
    int usable;    // contexts that can go on inside the set
    int restarts;  // of them, those made of codes of the set
  };
  const Case cases[] = {
      {"etaoin ", ChoiceStatus::NoWayOn, 0, 0},
      {"qxzjkv ", ChoiceStatus::NoWayOn, 0, 0},
      {"etaoinshr ", ChoiceStatus::Ready, 720, 171},
      {"etaoinshrdlu ", ChoiceStatus::Ready, 987, 384},
      {"abcdefghijklmnopqrstuvwxyz ", ChoiceStatus::Ready, 1511, 1407},
  };
  Generator g;
  auto m = testing_support::ModelFromSample(testing_support::EnglishSample(),
                                            g.window);
  ASSERT_EQ(m->nodeCount[model::ContextLevel], 1583);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    text::Weights w;
    w.ofCode[CodeOf(c.set[0])] = text::MaxWeight;
    Prepared p;
    ASSERT_EQ(p.Prepare(*m, w, SetOf(c.set)), c.status);
    if (c.status != ChoiceStatus::Ready) continue;
    EXPECT_EQ(static_cast<int>(p.table->usable.count()), c.usable);
    EXPECT_EQ(p.table->restartCount, c.restarts);
    for (int n = 0; n < 200; ++n) {
      std::string line = g.Line(*m, p.table.get());
      ASSERT_GE(line.size(), text::LineBreakColumn) << line;
      for (char& ch : line) ch = static_cast<char>(std::tolower(ch));
      ASSERT_EQ(line.find_first_not_of(c.set), std::string::npos) << line;
    }
  }
}

}  // namespace
