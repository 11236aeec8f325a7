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

// 60000 / 175 = 342.857 ms a key: 34 hits in 11657 ms reach it, 11658 do
// not.
TEST(Lesson, ALetterReachesTheTargetAtItsTimeAndMissRate) {
  struct Case {
    const char* what;
    practice::KeyTotals counts;
    records::TargetCpm target;
    Standing standing;
  };
  const Case cases[] = {
      {"at the time", {.hits = 34, .ms = 11657}, 175, Standing::Reached},
      {"just over the time", {.hits = 34, .ms = 11658}, 175, Standing::TooSlow},
      {"exactly the time", {.hits = 34, .ms = 34000}, 60, Standing::Reached},
      {"a ms over", {.hits = 34, .ms = 34001}, 60, Standing::TooSlow},
      {"3 % misses",
       {.hits = 100, .misses = 3, .ms = 30000},
       175,
       Standing::Reached},
      {"4 % misses",
       {.hits = 100, .misses = 4, .ms = 30000},
       175,
       Standing::TooManyMisses},
      {"1 in 34 is under 3 %",
       {.hits = 34, .misses = 1, .ms = 10000},
       175,
       Standing::Reached},
      {"2 in 67 is under 3 %",
       {.hits = 67, .misses = 2, .ms = 20000},
       175,
       Standing::Reached},
      {"2 in 66 is over 3 %",
       {.hits = 66, .misses = 2, .ms = 20000},
       175,
       Standing::TooManyMisses},
      {"slow and missed: the time first",
       {.hits = 34, .misses = 10, .ms = 15000},
       175,
       Standing::TooSlow},
      {"33 hits: too few for a miss rate",
       {.hits = 33, .ms = 100},
       175,
       Standing::TooFewHits},
      {"one miss in 33",
       {.hits = 33, .misses = 1, .ms = 100},
       175,
       Standing::TooFewHits},
      {"34 hits, 15 after a pause: 19 timed",
       {.hits = 34, .slow = 15, .ms = 100},
       175,
       Standing::TooFewHits},
      {"34 hits, 14 after a pause: 20 timed, their time alone",
       {.hits = 34, .slow = 14, .ms = 6857},
       175,
       Standing::Reached},
      {"20 timed, a ms over",
       {.hits = 34, .slow = 14, .ms = 6858},
       175,
       Standing::TooSlow},
      {"no hits, many misses", {.misses = 50}, 175, Standing::TooFewHits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(coach::StandingOf(c.counts, c.target), c.standing);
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
      {"one a ms over", {{'a', "34/0/11658"}}, false, Standing::TooSlow},
      {"one at 3 % misses", {{'a', "100/3/30000"}}, true, Standing::Reached},
      {"one over 3 % misses",
       {{'a', "100/4/30000"}},
       false,
       Standing::TooManyMisses},
      {"one with 33 hits", {{'a', "33/0/3300"}}, false, Standing::TooFewHits},
      {"one never typed", {{'a', ""}}, false, Standing::TooFewHits},
      {"one with 19 timed hits",
       {{'a', "36/0/1900/17"}},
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
    EXPECT_EQ(r.lesson.standing[Code('e') - 1], Standing::Reached);
    EXPECT_EQ(r.lesson.advanced, c.advances);
    EXPECT_EQ(Letters(r.lesson.set), c.advances ? "etaonhs" : "etaonh");
    EXPECT_EQ(r.lesson.newest, c.advances ? Code('s') : 0);
    EXPECT_EQ(r.lesson.next, c.advances ? Code('i') : Code('s'));
  }
}

TEST(Lesson, TheTargetDecidesWhatIsFastEnough) {
  // 34 hits in 10200 ms: 300 ms a key, 200 a minute.
  const Practice file[] = {{.at = Day1, .set = "etaonh"}};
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
  // 'q' comes 9 times a practice: four practices bring 34 hits.
  const std::string set = "etaonhsirdlwugmcfypbkvxq";
  const std::map<char, std::string> fewQ = {{'q', "9/0/2700"}};
  std::vector<Practice> file;
  for (int i = 0; i < 3; ++i) {
    file.push_back({.at = Day1, .set = set, .perLetter = fewQ});
  }
  const Read three = ReadLesson(file);
  EXPECT_EQ(three.lesson.standing[Code('q') - 1], Standing::TooFewHits);
  EXPECT_FALSE(three.lesson.advanced);
  file.push_back({.at = Day2, .set = set, .perLetter = fewQ});
  const Read four = ReadLesson(file);
  EXPECT_EQ(four.lesson.judged[Code('q') - 1].hits, 36u);
  EXPECT_EQ(four.lesson.judgedPractices[Code('q') - 1], 4);
  EXPECT_EQ(four.lesson.judgedPractices[Code('e') - 1], 3);
  EXPECT_TRUE(four.lesson.advanced);
  EXPECT_EQ(four.lesson.newest, Code('j'));
  // The practices before the letter came in are none of its own.
  const Practice before[] = {
      {.at = Day1, .set = "etaonhsirdlwugmcfypbkvx"},
      {.at = Day2, .set = set, .perLetter = {{'q', "33/0/3300"}}},
  };
  EXPECT_EQ(ReadLesson(before).lesson.judgedPractices[Code('q') - 1], 1);
  EXPECT_FALSE(ReadLesson(before).lesson.advanced);
}

TEST(Lesson, TheNewestLetterIsFavouredAndComesWithItsDate) {
  const Practice file[] = {
      {.at = Day1, .set = "etaonh"},
      {.at = Day2, .set = "etaonhs", .perLetter = {{'s', "10/0/3000"}}},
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
  const text::Weights w = coach::LessonWeights(r.lesson);
  EXPECT_EQ(w.ofCode[Code('s')], text::MaxWeight);
  EXPECT_EQ(w.ofCode[Code('e')], 0);
  // Once 's' reaches the target, 'i' comes, dated by the latest practice.
  const Practice on[] = {file[0], {.at = Day2, .set = "etaonhs"}};
  const Read next = ReadLesson(on);
  EXPECT_EQ(Letters(next.lesson.set), "etaonhsi");
  EXPECT_EQ(next.lesson.cameAt[Code('i') - 1], Day1Minute + 1530);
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
  EXPECT_EQ(coach::LessonWeights(r.lesson).ofCode[Code('z')], text::MaxWeight);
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
