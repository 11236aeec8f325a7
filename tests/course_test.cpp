// Tests of the course past the letters: the stages and the order of the
// keys, the target of a key past the letters against the learner's median
// letter at its edges, the course read back from key files (a key brought
// in or not, a review that starts and ends), the fit of the practices to
// the next key, the fields of the course's keys, and its lines kept to
// its keys.
#include "coach/course.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "records/key_reader.hpp"

namespace {

using coach::Stage;
using coach::Standing;

practice::KeyIndex Key(char c) {
  return practice::KeyIndexOf(static_cast<std::uint8_t>(c));
}

std::string Chars(const records::CourseKeys& keys) {
  std::string out;
  for (std::size_t i = 0; i < keys.count; ++i) {
    out += static_cast<char>(practice::CharOfKey(keys.keys[i]));
  }
  return out;
}

TEST(Course, EachCharacterIsInItsStage) {
  const std::vector<std::pair<char, Stage>> cases = {
      {'a', Stage::Letters},     {'z', Stage::Letters},
      {'\'', Stage::Letters},    {'.', Stage::Letters},
      {'@', Stage::Symbols},     {'A', Stage::Capitals},
      {'Z', Stage::Capitals},    {'[', Stage::Symbols},
      {'`', Stage::Symbols},     {'{', Stage::Symbols},
      {'~', Stage::Symbols},     {',', Stage::Punctuation},
      {'-', Stage::Punctuation}, {'"', Stage::Punctuation},
      {'?', Stage::Punctuation}, {';', Stage::Punctuation},
      {':', Stage::Punctuation}, {'!', Stage::Punctuation},
      {'(', Stage::Punctuation}, {')', Stage::Punctuation},
      {'/', Stage::Symbols},     {'0', Stage::Digits},
      {'9', Stage::Digits},      {'#', Stage::Symbols},
      {'*', Stage::Symbols},     {'<', Stage::Symbols},
  };
  for (const auto& [c, stage] : cases) {
    EXPECT_EQ(coach::StageOf(Key(c)), stage) << c;
  }
}

TEST(Course, KeysComeByStageTheMostFrequentFirstABracketWithItsCloser) {
  coach::KeyCharCounts counts{};
  const std::vector<std::pair<char, std::uint64_t>> held = {
      {'e', 900}, {' ', 800}, {'.', 5}, {'\'', 3}, {'T', 10},
      {'I', 20},  {',', 30},  {'(', 2}, {')', 1},  {'7', 4},
      {'3', 4},   {'#', 1},   {']', 3}, {'"', 5},  {'Q', 0}};
  for (const auto& [c, n] : held) counts[static_cast<std::size_t>(c)] = n;
  // "]" without "[" comes by its own count; ")" with its opener.
  EXPECT_EQ(Chars(coach::CourseOrder(counts)), "'.IT,\"()37]#");
}

TEST(Course, AKeysLimitIsAMultipleOfTheMedianLetterTighteningAlongTheCourse) {
  struct Case {
    std::size_t place, count;
    std::optional<double> median;
    double limit;
  };
  const std::vector<Case> cases = {
      {0, 5, 180, 360},
      {2, 5, 180, 315},
      {4, 5, 180, 270},
      {0, 1, 180, 360},
      {9, 5, 180, 270},
      {1, 3, 200, 350},
      // No letter judged: the target's 342.857 ms a key.
      {0, 5, std::nullopt, 685.714},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(coach::KeyLimitMs(c.place, c.count, c.median, 175), c.limit,
                0.001)
        << c.place << "/" << c.count;
  }
}

// A key file of the course's practices, read back.
std::unique_ptr<records::KeyReader> Read(
    const std::vector<std::string>& lines) {
  auto reader = std::make_unique<records::KeyReader>();
  std::string text = "# pnt keys 1\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  records::FeedKeys(
      *reader,
      {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  records::FinishKeys(*reader);
  return reader;
}

// A course's line at minute m (0..59) of 2027-01-04 08:00, its keys, those
// under review, and T's counts; the letters e, t, a at 180 ms each, the
// apostrophe and the period at 200, every interval alike (no spread).
std::string CourseLine(int m, std::string_view keys, std::string_view review,
                       std::string_view t) {
  return "2027-01-04T08:" + std::string(m < 10 ? "0" : "") + std::to_string(m) +
         ":00 ms=60000 mode=learn set=abcdefghijklmnopqrstuvwxyz'. next= "
         "target=175 keys=" +
         std::string(keys) + " held= review=" + std::string(review) +
         " chars=e:40/0/7200/0/12960,t:40/0/7200/0/12960,a:40/0/7200/0/"
         "12960,':50/0/10000/0/20000,.:50/0/10000/0/20000,T:" +
         std::string(t) + ",space:30/0/4500 pairs= wrong=";
}

// The order of a sample of ' . T I , : T third of five, at 1.75 times the
// median letter: 315 ms.
records::CourseKeys FiveKeys() {
  coach::KeyCharCounts counts{};
  counts['\''] = 3;
  counts['.'] = 5;
  counts['T'] = 10;
  counts['I'] = 8;
  counts[','] = 6;
  return coach::CourseOrder(counts);
}

TEST(Course, AKeyJustUnderItsLimitLetsTheNextInAndJustOverHoldsIt) {
  ASSERT_EQ(Chars(FiveKeys()), "'.TI,");
  // 50 hits at 314 ms and at 316, each alike: the bounds are the mean.
  struct Case {
    std::string t;
    Standing standing;
    std::string keys;
  };
  const std::vector<Case> cases = {
      {"50/0/15700/0/49298", Standing::Reached, "'.TI"},
      {"50/0/15800/0/49928", Standing::TooSlow, "'.T"},
      // At 314 ms with 3 misses in 50: surely over 3 in 100.
      {"50/5/15700/0/49298", Standing::TooManyMisses, "'.T"},
      // Too few hits to tell.
      {"3/0/942/0/2958", Standing::TooFewHits, "'.T"},
  };
  for (const Case& c : cases) {
    const auto reader = Read({CourseLine(0, "'.T", "", c.t)});
    const coach::Course course =
        coach::PlanCourse(reader->course, reader->lesson, FiveKeys(), 175);
    EXPECT_NEAR(course.medianMs.value_or(0), 180, 1e-9);
    EXPECT_NEAR(course.limitMs[Key('T')], 315, 1e-9);
    EXPECT_EQ(course.standing[Key('T')], c.standing) << c.t;
    EXPECT_EQ(Chars(course.keys), c.keys) << c.t;
    EXPECT_EQ(course.next, c.keys.size() == 4 ? Key(',') : Key('I'));
  }
}

TEST(Course, AFreshCourseStartsWithThePunctuationOfTheLettersAndItsFirstKey) {
  const auto reader = Read({});
  const coach::Course course =
      coach::PlanCourse(reader->course, reader->lesson, FiveKeys(), 175);
  EXPECT_EQ(Chars(course.keys), "'.T");
  EXPECT_EQ(course.cameIn, 1);
  EXPECT_EQ(Chars(course.toCome), "I,");
  const text::CharWeights w = coach::CourseWeights(course);
  EXPECT_EQ(w['e'], 256);  // as counted
  EXPECT_EQ(w[' '], 256);
  EXPECT_EQ(w['T'], 64 * 256);  // still to judge
  EXPECT_EQ(w['I'], 0);
  EXPECT_EQ(w[','], 0);
}

TEST(Course, AKeyThatGrowsSlowAfterItWasLearnedIsReviewedUntilItIsBack) {
  const std::string fine = "50/0/12500/0/31250";   // 250 ms
  const std::string slow = "50/0/35000/0/245000";  // 700 ms
  std::vector<std::string> lines = {CourseLine(0, "'.T", "", fine),
                                    CourseLine(15, "'.TI", "", fine)};
  struct Step {
    std::string review;  // the line's review field, as the course gave it
    std::string t;
    bool reviewed;
  };
  // Slow once: reviewed.  Back once: its latest two still over the
  // target, reviewed still.  Back twice: let go.  Never taken out.
  const std::vector<Step> steps = {{"", fine, false},
                                   {"", slow, true},
                                   {"T", fine, true},
                                   {"T", fine, false}};
  int m = 20;
  for (const Step& step : steps) {
    lines.push_back(CourseLine(m, "'.TI", step.review, step.t));
    m += 10;
    const auto reader = Read(lines);
    ASSERT_TRUE(reader->course.learned[Key('T')]);
    const coach::Course course =
        coach::PlanCourse(reader->course, reader->lesson, FiveKeys(), 175);
    EXPECT_EQ(course.review[Key('T')], step.reviewed) << lines.size();
    EXPECT_TRUE(records::HoldsKey(course.keys, Key('T')));
    EXPECT_EQ(coach::CourseWeights(course)['T'], step.reviewed ? 8 * 256 : 256);
    EXPECT_EQ(Chars(coach::ReviewedKeys(course)), step.reviewed ? "T" : "");
  }
}

TEST(Course, ThePracticesToTheNextKeyAreToldOnlyFromAGoodFit) {
  struct Case {
    std::vector<std::uint64_t> steps;
    std::uint64_t practices;
    std::optional<std::uint32_t> left;
  };
  const std::vector<Case> cases = {
      // A step every two practices: the next after 8.
      {{0, 2, 4, 6}, 6, 2},
      {{0, 2, 4, 6}, 7, 1},
      // Overdue: the line no longer holds.
      {{0, 2, 4, 6}, 9, std::nullopt},
      // Too few steps to fit.
      {{0, 2, 4}, 4, std::nullopt},
      // Misses of 0.3, 0.9, 0.9 and 0.3 practices: a mean square of 0.45,
      // good; the next at 8.5.
      {{0, 1, 5, 6}, 6, 3},
      // Misses of 0.6, 1.8, 1.8, 0.6: a mean square of 1.8, too poor.
      {{0, 1, 8, 9}, 9, std::nullopt},
      // The latest six alone: the old steps far behind do not count.
      {{0, 40, 50, 51, 52, 53, 54, 55}, 55, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(coach::PracticesLeft(c.steps, c.practices), c.left)
        << c.steps.size() << " at " << c.practices;
  }
}

TEST(Course, KeysFieldsRoundTripAndRefuseOtherTexts) {
  records::CourseKeys keys;
  for (const char c : std::string_view("'.T,=%:")) {
    records::AddKey(keys, Key(c));
  }
  std::array<char, records::CourseKeysTextSize> out{};
  const std::string text(out.data(), records::CourseKeysText(keys, out));
  EXPECT_EQ(text, "'.T%2C%3D%25:");
  const std::optional<records::CourseKeys> back =
      records::CourseKeysOfText(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(Chars(*back), "'.T,=%:");
  for (const std::string_view bad :
       {"%2c", "%41", "TT", "a", " ", ",", "%2", "%ZZ"}) {
    EXPECT_FALSE(records::CourseKeysOfText(bad)) << bad;
  }
  EXPECT_TRUE(records::CourseKeysOfText(""));
  // Letters only among the keys under review.
  EXPECT_EQ(Chars(*records::CourseKeysOfText("eT", true)), "eT");
}

TEST(Course, ALinesKeptToTheCoursesKeysHoldNoOther) {
  const std::string sample =
      "The cat sat on the mat, and It said: \"Yes (or no) 42!\" "
      "Then the dog ran to the park; They met Anna there at 7. "
      "It is a fine day for it, she said, and the Sun was out. ";
  std::string text;
  for (int i = 0; i < 20; ++i) text += sample;
  auto m = std::make_unique<model::KeyModel>();
  model::KeyCounting c;
  ASSERT_EQ(model::CountKeys(c, text), model::KeyStatus::Ok);
  ASSERT_EQ(model::FinishKeyModel(c, *m), model::KeyStatus::Ok);
  text::CharWeights kept{};
  for (char l = 'a'; l <= 'z'; ++l) kept[static_cast<std::size_t>(l)] = 256;
  kept['T'] = 64 * 256;
  kept['.'] = 256;
  model::KeyContext window = c.window;
  text::RandomState random = 5;
  std::set<char> seen;
  std::size_t capitals = 0;
  std::size_t chars = 0;
  for (int n = 0; n < 200; ++n) {
    std::array<char, 128> line{};
    const std::uint16_t length =
        text::GenerateKeyLine(*m, window, random, line, &kept, true);
    for (const char ch : std::string_view(line.data(), length)) {
      seen.insert(ch);
      capitals += ch == 'T' ? 1 : 0;
      ++chars;
    }
  }
  for (const char ch : seen) {
    EXPECT_TRUE(ch == ' ' || kept[static_cast<unsigned char>(ch)] != 0) << ch;
  }
  EXPECT_TRUE(seen.count('T'));
  // The sample holds 3 T in 184 characters (1.6 %); favoured, far more.
  EXPECT_GT(capitals * 100, chars * 4);
}

}  // namespace
