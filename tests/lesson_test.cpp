// Tests of the lessons: the target and the set as the command line and the
// key file give them; a letter's standing at the edges of the target's time,
// the miss rate and the hits to judge by; the lesson read back from key
// files of a lesson's practices, at those edges, over its latest practices,
// with the dates its letters came in.
#include "coach/lesson.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "records/key_reader.hpp"
#include "sample_models.hpp"
#include "simulated_learner.hpp"

namespace {

using coach::Standing;
using model::CharCode;

CharCode Code(char c) { return static_cast<CharCode>(c - 'a' + 1); }

// The order of the letters of the English sample, most frequent first.
constexpr std::string_view SampleOrder = "etaonhsirdlwugmcfypbkvxqjz";
text::LetterOrder Order(std::string_view letters = SampleOrder) {
  text::LetterOrder order{};
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = Code(letters[i]);
  return order;
}

std::string Letters(const records::LessonSet& set) {
  std::array<char, records::LessonSetTextSize> out{};
  return {out.data(), records::LessonSetText(set, out)};
}

TEST(Lesson, ASetsCodesAreItsLettersAndSpaceAndPunctuationWhenIn) {
  using text::CodeBit;
  const records::LessonSet first = *records::LessonSetOfText("etaonh");
  EXPECT_EQ(coach::LessonCodes(first),
            CodeBit(5) | CodeBit(20) | CodeBit(1) | CodeBit(15) | CodeBit(14) |
                CodeBit(8) | CodeBit(model::SpaceCode));
  const records::LessonSet all =
      *records::LessonSetOfText("etaonhsirdlwugmcfypbkvxqjz'.");
  EXPECT_EQ(coach::LessonCodes(all), text::EveryCode);
}

// 60000 / 175 = 342.857 ms a key, and a quarter more 428.571.  The
// expected standings come from the bounds worked out by hand (a
// one-sided 95 % bound, z = 1.6449): with no squares a key's intervals are
// taken to spread by half their mean, so 100 hits bound the mean within
// 8.2 % of it, 20 hits within 18.4 %; a miss rate's Wilson bounds count 40
// hits more at the prior's rate.
TEST(Lesson, ALetterIsJudgedByTheBoundsOfItsTimeAndMissRate) {
  struct Case {
    const char* what;
    practice::KeyTotals counts;
    records::TargetCpm target;
    double prior;
    Standing standing;
  };
  // Each of n timed intervals took ms: their squares, as the key file
  // holds them.
  const auto even = [](std::uint64_t n, std::uint64_t ms) {
    return practice::KeyTotals{.hits = n,
                               .ms = n * ms,
                               .spreadHits = n,
                               .spreadMs = n * ms,
                               .squares = n * ms * ms / 100};
  };
  const Case cases[] = {
      {"100 hits, the low bound at the target's time",
       {.hits = 100, .ms = 37358},
       175,
       0.01,
       Standing::Reached},
      {"100 hits, the low bound just over it",
       {.hits = 100, .ms = 37359},
       175,
       0.01,
       Standing::TooSlow},
      {"20 hits, the high bound at a quarter over",
       {.hits = 20, .ms = 7239},
       175,
       0.01,
       Standing::Reached},
      {"20 hits, the high bound just past: not known yet",
       {.hits = 20, .ms = 7240},
       175,
       0.01,
       Standing::TooFewHits},
      {"20 hits, the low bound at the target: not known yet",
       {.hits = 20, .ms = 8402},
       175,
       0.01,
       Standing::TooFewHits},
      {"20 hits, the low bound over it",
       {.hits = 20, .ms = 8403},
       175,
       0.01,
       Standing::TooSlow},
      {"100 even hits of 342 ms: no spread", even(100, 342), 175, 0.01,
       Standing::Reached},
      {"100 even hits of 343 ms", even(100, 343), 175, 0.01, Standing::TooSlow},
      {"a target of 60: 1000 ms each", even(100, 1000), 60, 0.01,
       Standing::Reached},
      {"a target of 60: 1001 ms each", even(100, 1001), 60, 0.01,
       Standing::TooSlow},
      {"3 misses in 100: surely under 6 %",
       {.hits = 100, .misses = 3, .ms = 20000},
       175,
       0.01,
       Standing::Reached},
      {"4 misses in 100: not known yet",
       {.hits = 100, .misses = 4, .ms = 20000},
       175,
       0.01,
       Standing::TooFewHits},
      {"7 misses in 100: not known yet",
       {.hits = 100, .misses = 7, .ms = 20000},
       175,
       0.01,
       Standing::TooFewHits},
      {"8 misses in 100: surely over 3 %",
       {.hits = 100, .misses = 8, .ms = 20000},
       175,
       0.01,
       Standing::TooManyMisses},
      {"7 misses in 300: 2.3 %, under",
       {.hits = 300, .misses = 7, .ms = 60000},
       175,
       0.01,
       Standing::Reached},
      {"a flawless typist's letter: 3 hits are enough",
       {.hits = 3, .ms = 450},
       175,
       0.0,
       Standing::Reached},
      {"a flawless typist's letter: 2 are not",
       {.hits = 2, .ms = 300},
       175,
       0.0,
       Standing::TooFewHits},
      {"3 hits of a typist who misses 1 in 100: not enough",
       {.hits = 3, .ms = 450},
       175,
       0.01,
       Standing::TooFewHits},
      {"slow and missed: the time first",
       {.hits = 34, .misses = 10, .ms = 15000},
       175,
       0.01,
       Standing::TooSlow},
      {"hits after a pause only: no time",
       {.hits = 34, .slow = 34, .ms = 0},
       175,
       0.01,
       Standing::TooFewHits},
      {"no hits, many misses", {.misses = 50}, 175, 0.01, Standing::TooFewHits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(coach::StandingOf(c.counts, c.target, c.prior), c.standing);
  }
}

// A key file of a lesson's practices.
struct Practice {
  std::string at;   // YYYY-MM-DDTHH:MM:SS
  std::string set;  // the set field; none for a practice without one
  // The counts of each letter of the set, "HITS/MISSES/MS", where one is
  // not in perLetter.
  std::string each = "34/0/10200";
  std::map<char, std::string> perLetter = {};
  std::string mode = "learn";
};

std::string KeyFile(std::span<const Practice> practices) {
  std::string file = "# pnt keys 1\r\n";
  for (const Practice& p : practices) {
    file += p.at + " ms=60000 mode=" + p.mode;
    if (!p.set.empty()) file += " set=" + p.set;
    file += " chars=";
    std::string chars;
    for (const char c : p.set) {
      if (c < 'a' || c > 'z') continue;
      const auto it = p.perLetter.find(c);
      const std::string counts = it == p.perLetter.end() ? p.each : it->second;
      if (counts.empty()) continue;
      chars += std::string(chars.empty() ? "" : ",") + c + ":" + counts;
    }
    // A capital and space: neither is judged.
    file += chars + (chars.empty() ? "" : ",") +
            "E:1/5/9000,space:30/9/90000 pairs= wrong=\r\n";
  }
  return file;
}

struct Read {
  std::unique_ptr<records::KeyReader> reader;
  coach::Lesson lesson;
};
Read ReadFile(const std::string& file, records::TargetCpm target = 175) {
  Read r{std::make_unique<records::KeyReader>(), {}};
  records::FeedKeys(
      *r.reader,
      {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
  records::FinishKeys(*r.reader);
  r.lesson = coach::PlanLesson(r.reader->lesson, Order(), target);
  return r;
}
Read ReadLesson(std::span<const Practice> practices,
                records::TargetCpm target = 175) {
  return ReadFile(KeyFile(practices), target);
}

constexpr const char* Day1 = "2026-12-20T10:00:00";
constexpr const char* Day2 = "2026-12-21T11:30:00";
constexpr const char* Day3 = "2026-12-22T09:15:00";

TEST(Lesson, WithoutAPracticeTheLessonStartsWithTheSixMostFrequent) {
  const Read r = ReadLesson({});
  EXPECT_EQ(Letters(r.lesson.set), "etaonh");
  EXPECT_EQ(r.lesson.next, Code('s'));
  EXPECT_EQ(r.lesson.newest, 0);
  EXPECT_FALSE(r.lesson.advanced);
  EXPECT_EQ(r.lesson.cameAt[Code('e') - 1], 0u);
  EXPECT_EQ(coach::LessonWeights(r.lesson).ofCode, text::Weights{}.ofCode);
}

// Each case: the latest practice's letters all reach 175 a minute but for
// the one changed, and the next letter comes or does not.
TEST(Lesson, TheNextLetterComesWhenEveryLetterReachedTheTarget) {
  struct Case {
    const char* what;
    std::map<char, std::string> perLetter;
    bool advances;
    Standing ofA;
  };
  const Case cases[] = {
      {"all at the time", {{'a', "34/0/11657"}}, true, Standing::Reached},
      // 34 hits bound the mean within 14.1 % of it.
      {"one whose low bound is at the time",
       {{'a', "34/0/13571"}},
       false,
       Standing::TooFewHits},
      {"one whose low bound is over it",
       {{'a', "34/0/13572"}},
       false,
       Standing::TooSlow},
      {"one at 3 % misses", {{'a', "100/3/30000"}}, true, Standing::Reached},
      {"one at 4 %: not known yet",
       {{'a', "100/4/30000"}},
       false,
       Standing::TooFewHits},
      {"one at 10 %", {{'a', "100/10/30000"}}, false, Standing::TooManyMisses},
      {"one with 2 hits", {{'a', "2/0/200"}}, false, Standing::TooFewHits},
      {"one never typed", {{'a', ""}}, false, Standing::TooFewHits},
      {"one typed after pauses alone",
       {{'a', "3/0/0/3"}},
       false,
       Standing::TooFewHits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Practice file[] = {
        {.at = Day1, .set = "etaonh", .perLetter = c.perLetter}};
    const Read r = ReadLesson(file);
    ASSERT_EQ(r.reader->skippedLines, 0u);
    EXPECT_EQ(r.lesson.standing[Code('a') - 1], c.ofA);
    // The others' 34 hits without a miss are enough while the lesson's
    // miss rate is low; 'a' at 10 % raises it to 3.7 %, so that 34 are not.
    EXPECT_EQ(r.lesson.standing[Code('e') - 1], c.ofA == Standing::TooManyMisses
                                                    ? Standing::TooFewHits
                                                    : Standing::Reached);
    EXPECT_EQ(r.lesson.advanced, c.advances);
    EXPECT_EQ(Letters(r.lesson.set), c.advances ? "etaonhs" : "etaonh");
    EXPECT_EQ(r.lesson.newest, c.advances ? Code('s') : 0);
    EXPECT_EQ(r.lesson.next, c.advances ? Code('i') : Code('s'));
  }
}

TEST(Lesson, TheTargetDecidesWhatIsFastEnough) {
  // 34 hits of 300 ms each, their squares told: no spread, 200 a minute.
  const Practice file[] = {
      {.at = Day1, .set = "etaonh", .each = "34/0/10200/0/30600"}};
  EXPECT_TRUE(ReadLesson(file, 200).lesson.advanced);
  EXPECT_FALSE(ReadLesson(file, 201).lesson.advanced);
}

TEST(Lesson, ALetterIsJudgedOverItsLatestThreePractices) {
  // A slow first practice of 'a' counts while it is among the latest three,
  // and no more after.
  const std::map<char, std::string> slowA = {{'a', "34/0/34000"}};
  const Practice four[] = {
      {.at = Day1, .set = "etaonh", .perLetter = slowA},
      {.at = Day1, .set = "etaonh", .each = "34/0/6800"},
      {.at = Day2, .set = "etaonh", .each = "34/0/6800"},
      {.at = Day3, .set = "etaonh", .each = "34/0/6800"},
  };
  const Read latest = ReadLesson(four);
  EXPECT_TRUE(latest.lesson.advanced);
  EXPECT_EQ(latest.lesson.judged[Code('a') - 1].ms, 20400u);
  EXPECT_EQ(latest.lesson.judgedPractices[Code('a') - 1], 3);
  const Read within = ReadLesson(std::span(four).first(3));
  EXPECT_FALSE(within.lesson.advanced);
  EXPECT_EQ(within.lesson.judged[Code('a') - 1].ms, 47600u);
  EXPECT_EQ(within.lesson.standing[Code('a') - 1], Standing::TooSlow);
}

TEST(Lesson, ARareLetterIsJudgedOverAsManyPracticesAsBringItsHits) {
  // 'q' comes once a practice, at 300 ms: its mean is known well enough
  // after four of them (within 41 % of it, under a quarter over the
  // target's time), not after three (47 %).
  const std::string set = "etaonhsirdlwugmcfypbkvxq";
  const std::map<char, std::string> fewQ = {{'q', "1/0/300"}};
  std::vector<Practice> file;
  for (int i = 0; i < 3; ++i) {
    file.push_back({.at = Day1, .set = set, .perLetter = fewQ});
  }
  const Read three = ReadLesson(file);
  EXPECT_EQ(three.lesson.standing[Code('q') - 1], Standing::TooFewHits);
  EXPECT_FALSE(three.lesson.advanced);
  file.push_back({.at = Day2, .set = set, .perLetter = fewQ});
  const Read four = ReadLesson(file);
  EXPECT_EQ(four.lesson.judged[Code('q') - 1].hits, 4u);
  EXPECT_EQ(four.lesson.judgedPractices[Code('q') - 1], 4);
  EXPECT_EQ(four.lesson.judgedPractices[Code('e') - 1], 3);
  EXPECT_TRUE(four.lesson.advanced);
  EXPECT_EQ(four.lesson.newest, Code('j'));
  // The practices before the letter came in are none of its own.
  const Practice before[] = {
      {.at = Day1, .set = "etaonhsirdlwugmcfypbkvx"},
      {.at = Day2, .set = set, .perLetter = {{'q', "1/0/300"}}},
  };
  EXPECT_EQ(ReadLesson(before).lesson.judgedPractices[Code('q') - 1], 1);
  EXPECT_FALSE(ReadLesson(before).lesson.advanced);
}

TEST(Lesson, TheNewestLetterIsFavouredAndComesWithItsDate) {
  const Practice file[] = {
      {.at = Day1, .set = "etaonh"},
      {.at = Day2, .set = "etaonhs", .perLetter = {{'s', "2/0/600"}}},
  };
  const Read r = ReadLesson(file);
  EXPECT_EQ(Letters(r.lesson.set), "etaonhs");
  EXPECT_FALSE(r.lesson.advanced);
  EXPECT_EQ(r.lesson.newest, Code('s'));
  EXPECT_EQ(r.lesson.next, Code('i'));
  // 2026-12-20 10:00 and 2026-12-21 11:30, in minutes since 1980.
  constexpr std::uint32_t Day1Minute = 24703800;
  EXPECT_EQ(r.lesson.cameAt[Code('e') - 1], Day1Minute);
  EXPECT_EQ(r.lesson.cameAt[Code('s') - 1], Day1Minute);
  EXPECT_EQ(r.lesson.cameAt[Code('i') - 1], 0u);
  // Still to judge: as strongly as the text allows.
  const text::Weights w = coach::LessonWeights(r.lesson);
  EXPECT_EQ(w.ofCode[Code('s')], text::MostWeight);
  EXPECT_EQ(w.most, text::MostWeight);
  EXPECT_EQ(w.ofCode[Code('e')], 0);
  // Once 's' reaches the target, in the first practice that typed it, 'i'
  // and 'r' come, dated by the latest practice.
  const Practice on[] = {file[0], {.at = Day2, .set = "etaonhs"}};
  const Read next = ReadLesson(on);
  EXPECT_EQ(Letters(next.lesson.set), "etaonhsir");
  EXPECT_EQ(next.lesson.cameIn, 2);
  EXPECT_EQ(next.lesson.cameAt[Code('i') - 1], Day1Minute + 1530);
  EXPECT_EQ(next.lesson.cameAt[Code('r') - 1], Day1Minute + 1530);
  // After two practices of it, one letter.
  const Practice twice[] = {
      file[0], {.at = Day2, .set = "etaonhs"}, {.at = Day2, .set = "etaonhs"}};
  EXPECT_EQ(Letters(ReadLesson(twice).lesson.set), "etaonhsi");
  // A line of fewer than the first letters is filled up with those it
  // started with, dated by the lesson's first practice.
  const Practice few[] = {{.at = Day1, .set = "eta"},
                          {.at = Day2, .set = "eta"}};
  const Read filled = ReadLesson(few);
  EXPECT_EQ(Letters(filled.lesson.set), "etaonh");
  EXPECT_FALSE(filled.lesson.advanced);
  EXPECT_EQ(filled.lesson.cameAt[Code('e') - 1], Day1Minute);
  EXPECT_EQ(filled.lesson.cameAt[Code('h') - 1], Day1Minute);
}

TEST(Lesson, TheLastLetterBringsThePunctuationAndEndsTheLetters) {
  const Practice almost[] = {{.at = Day1, .set = "etaonhsirdlwugmcfypbkvxqj"}};
  const Read r = ReadLesson(almost);
  EXPECT_EQ(Letters(r.lesson.set), "etaonhsirdlwugmcfypbkvxqjz'.");
  EXPECT_EQ(r.lesson.newest, Code('z'));
  EXPECT_EQ(r.lesson.next, 0);
  const Practice all[] = {{.at = Day1, .set = "etaonhsirdlwugmcfypbkvxqjz'."}};
  const Read done = ReadLesson(all);
  EXPECT_FALSE(done.lesson.advanced);
  EXPECT_EQ(Letters(done.lesson.set), "etaonhsirdlwugmcfypbkvxqjz'.");
  EXPECT_EQ(done.lesson.next, 0);
  // z still favoured while it is short of the target; once it reaches it,
  // the lines are the model's own.
  EXPECT_EQ(coach::LessonWeights(r.lesson).ofCode[Code('z')], text::MostWeight);
  EXPECT_TRUE(done.lesson.done);
  EXPECT_FALSE(r.lesson.done);
  EXPECT_EQ(done.lesson.newest, Code('z'));
  EXPECT_EQ(coach::LessonWeights(done.lesson).ofCode, text::Weights{}.ofCode);
  const Practice slowZ[] = {{.at = Day1,
                             .set = "etaonhsirdlwugmcfypbkvxqjz'.",
                             .perLetter = {{'z', "34/0/20000"}}}};
  EXPECT_EQ(coach::LessonWeights(ReadLesson(slowZ).lesson).ofCode[Code('z')],
            text::MaxWeight);
}

TEST(Lesson, OnlyTheLessonsOwnPracticesCount) {
  // A normal practice between, a set on a line of another mode, a learn
  // line without a set: none of them is the lesson's.
  const Practice file[] = {
      {.at = Day1, .set = "etaonh", .each = "20/0/9000"},
      {.at = Day2, .set = "etaonhsirdlw", .mode = "normal"},
      {.at = Day2, .set = "", .mode = "learn"},
      {.at = Day3, .set = "etaonh", .mode = "focus"},
  };
  const Read r = ReadLesson(file);
  EXPECT_EQ(r.reader->practices, 4u);
  EXPECT_EQ(r.reader->lesson.practices, 1u);
  EXPECT_EQ(Letters(r.lesson.set), "etaonh");
  EXPECT_FALSE(r.lesson.advanced);
}

TEST(Lesson, ALineWithABadSetIsSkipped) {
  const Practice good[] = {{.at = Day1, .set = "etaonh"}};
  const std::string file = KeyFile(good);
  ASSERT_TRUE(ReadFile(file).lesson.advanced);
  for (const std::string_view set : {"set=etaone", "set=ETAONH", "set=etaonh.",
                                     "set=", "set=etaonh set=e"}) {
    SCOPED_TRACE(set);
    std::string bad = file;
    const std::string_view field = "set=etaonh";
    bad.replace(bad.find(field), field.size(), set);
    const Read r = ReadFile(bad);
    EXPECT_EQ(r.reader->practices, 0u);
    EXPECT_EQ(r.reader->skippedLines, 1u);
    EXPECT_EQ(r.reader->lesson.practices, 0u);
    EXPECT_FALSE(r.lesson.advanced);
  }
}

// A learner typing every practice of the lesson, through the practice's
// step on a clock the test plants, brings in the letters in the order of
// the sample's own letter counts until it has all 26.  The learner goes
// through every lesson in a few hundred practices, too many for a run of
// the program through a terminal; the key file is written and read back as
// the program writes and reads it.
TEST(Lesson, ASimulatedLearnerBringsInEveryLetterInTheSamplesOrder) {
  const auto path =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "share" /
      "pnt.eng";
  std::ifstream in(path, std::ios::binary);
  const std::string sample{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GT(sample.size(), 20000u);
  // The letters by their counts in the sample, capitals as small letters.
  std::array<std::pair<std::size_t, char>, 26> counts{};
  for (int c = 0; c < 26; ++c)
    counts[static_cast<std::size_t>(c)].second = static_cast<char>('a' + c);
  for (const char ch : sample) {
    const char small =
        ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    if (small >= 'a' && small <= 'z')
      ++counts[static_cast<std::size_t>(small - 'a')].first;
  }
  std::stable_sort(
      counts.begin(), counts.end(),
      [](const auto& a, const auto& b) { return a.first > b.first; });
  std::string byCount;
  for (const auto& [count, letter] : counts) byCount += letter;

  model::ContextWindow window{};
  const auto m = testing_support::ModelFromSample(sample, window);
  constexpr int MostPractices = 2000;
  const testing_support::LearnerRun run =
      testing_support::RunSimulatedLearner(*m, window, MostPractices);
  EXPECT_TRUE(run.prepared);
  EXPECT_TRUE(run.linesInSet);
  EXPECT_EQ(run.letters, byCount);
  EXPECT_LT(run.practices, MostPractices);
  // Each letter after the first six took a practice at least.
  EXPECT_GE(run.practices, 20);
}

TEST(Lesson, ThePracticeWithTheMostLettersHoldsTheLessonAndItsOrder) {
  std::string file = KeyFile(std::array<Practice, 2>{
      Practice{.at = Day1, .set = "etaonhs", .each = "34/0/20000"},
      Practice{.at = Day2, .set = "etaonh"},
  });
  const std::string_view field = "set=etaonhs";
  file.replace(file.find(field), field.size(),
               "set=etaonhs next=irdlw target=200");
  const Read r = ReadFile(file);
  ASSERT_EQ(r.reader->lesson.practices, 2u);
  EXPECT_EQ(Letters(r.reader->lesson.latest.set), "etaonhs");
  EXPECT_EQ(Letters(r.reader->lesson.latest.next), "irdlw");
  EXPECT_EQ(r.reader->lesson.latest.target, 200);
  EXPECT_EQ(Letters(r.lesson.set), "etaonhs");
  std::string order;
  for (const CharCode c : coach::RecordedOrder(r.reader->lesson)) {
    order += model::CodeToChar(c);
  }
  EXPECT_EQ(order, "etaonhsirdlwbcfgjkmpquvxyz");
  // A lesson's letters to come follow its order.
  EXPECT_EQ(Letters(r.lesson.toCome), "irdlwugmcfypbkvxqjz");
}

TEST(Lesson, ALetterTheLinesCannotWriteHoldsNothingBack) {
  // The sample has no q: once every other letter so far is at the target,
  // q, which came in, does not stop j from coming.
  const std::string set = "etaonhsirdlwugmcfypbkvxq";
  const Practice file[] = {{.at = Day1, .set = set, .perLetter = {{'q', ""}}}};
  const text::CodeSet withoutQ = text::EveryCode & ~text::CodeBit(Code('q'));
  const Read stalled = ReadLesson(file);
  EXPECT_EQ(stalled.lesson.standing[Code('q') - 1], Standing::TooFewHits);
  EXPECT_FALSE(stalled.lesson.advanced);
  const coach::Lesson on =
      coach::PlanLesson(stalled.reader->lesson, Order(), 175, withoutQ);
  EXPECT_EQ(on.standing[Code('q') - 1], Standing::Unwritten);
  EXPECT_EQ(on.standing[Code('e') - 1], Standing::Reached);
  EXPECT_TRUE(on.advanced);
  EXPECT_EQ(on.newest, Code('j'));
  // An unwritten letter does not pass the others: a slow one still holds.
  const Practice slow[] = {
      {.at = Day1, .set = set, .perLetter = {{'q', ""}, {'e', "34/0/20000"}}}};
  EXPECT_FALSE(
      coach::PlanLesson(ReadLesson(slow).reader->lesson, Order(), 175, withoutQ)
          .advanced);
}

// The codes a model's lines can write: those of its steps, and within a set
// those of the steps that lines kept to it can take.
TEST(Lesson, TheWrittenCodesAreThoseOfTheStepsTheLinesCanTake) {
  std::string sample;
  for (int i = 0; i < 150; ++i) {
    sample += "the hat ate a tan oat. a tan hat ate the hat. ";
  }
  model::ContextWindow window{};
  const auto m = testing_support::ModelFromSample(sample, window);
  auto scratch = std::make_unique<text::ChoiceScratch>();
  auto table = std::make_unique<text::ChoiceTable>();
  using text::CodeBit;
  const text::CodeSet all = text::EveryCode;
  ASSERT_EQ(text::PrepareChoice(*m, {}, all, *scratch, *table),
            text::ChoiceStatus::Ready);
  EXPECT_EQ(coach::WrittenCodes(*m, *table),
            CodeBit(Code('t')) | CodeBit(Code('h')) | CodeBit(Code('e')) |
                CodeBit(Code('a')) | CodeBit(Code('n')) | CodeBit(Code('o')) |
                CodeBit(model::SpaceCode) | CodeBit(model::PeriodCode));
  // Without o, the lines can go on only as the second sentence does, which
  // has every other letter: all but o are written.
  const text::CodeSet withoutO = all & ~CodeBit(Code('o'));
  const text::CodeSet written = CodeBit(Code('t')) | CodeBit(Code('h')) |
                                CodeBit(Code('e')) | CodeBit(Code('a')) |
                                CodeBit(Code('n')) | CodeBit(model::SpaceCode) |
                                CodeBit(model::PeriodCode);
  ASSERT_EQ(text::PrepareChoice(*m, {}, withoutO, *scratch, *table),
            text::ChoiceStatus::Ready);
  EXPECT_EQ(coach::WrittenCodes(*m, *table), written);
  // With "t h e" alone, which the sample never writes by themselves,
  // nothing goes on for ever.
  EXPECT_EQ(
      text::PrepareChoice(*m, {},
                          CodeBit(Code('t')) | CodeBit(Code('h')) |
                              CodeBit(Code('e')) | CodeBit(model::SpaceCode),
                          *scratch, *table),
      text::ChoiceStatus::NoWayOn);
}

}  // namespace
