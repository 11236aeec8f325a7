// Tests of a lesson as the key file records it: the target and the set as
// the command line and the key file give them.
#include "records/lesson_record.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

std::string Letters(const records::LessonSet& set) {
  std::array<char, records::LessonSetTextSize> out{};
  return {out.data(), records::LessonSetText(set, out)};
}

TEST(LessonRecord, TargetOfTextTakesDigitsWithinItsRange) {
  const std::pair<std::string_view, std::optional<int>> cases[] = {
      {"175", 175},           {"60", 60},
      {"900", 900},           {"59", std::nullopt},
      {"901", std::nullopt},  {"0175", std::nullopt},
      {"075", std::nullopt},  {"+175", std::nullopt},
      {"", std::nullopt},     {"17a", std::nullopt},
      {" 175", std::nullopt}, {"1000", std::nullopt},
      {"-60", std::nullopt},  {"99999999999999999999", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    const std::optional<records::TargetCpm> got = records::TargetOfText(text);
    ASSERT_EQ(got.has_value(), expected.has_value());
    if (expected) {
      EXPECT_EQ(*got, *expected);
    }
  }
}

TEST(LessonRecord, ASetIsItsLettersInTheOrderTheyCameThenThePunctuation) {
  const std::pair<std::string_view, bool> cases[] = {
      {"etaonh", true},
      {"z", true},
      {"etaonhsirdlwugmcfypbkvxqjz'.", true},
      {"etaonh'.", true},
      {"", false},
      {"'.", false},
      {"etaone", false},  // a letter twice
      {"Etaonh", false},
      {"etaonh.", false},
      {"etaonh'", false},
      {"etaonh.'", false},
      {"eta onh", false},
      {"etaonh'.'.", false},
  };
  for (const auto& [text, valid] : cases) {
    SCOPED_TRACE(text);
    const std::optional<records::LessonSet> set =
        records::LessonSetOfText(text);
    ASSERT_EQ(set.has_value(), valid);
    if (valid) {
      EXPECT_EQ(Letters(*set), text);
    }
  }
}

// Every letter brings the apostrophe and the period, read or added: a set
// of the 26 letters without them is read with them, so that its lines get
// their full stops; a set short of one letter is not.
TEST(LessonRecord, AllTheLettersBringThePunctuation) {
  const std::pair<std::string_view, bool> cases[] = {
      {"etaonhsirdlwugmcfypbkvxqjz", true},
      {"etaonhsirdlwugmcfypbkvxqjz'.", true},
      {"etaonhsirdlwugmcfypbkvxqj", false},
  };
  for (const auto& [text, punctuation] : cases) {
    SCOPED_TRACE(text);
    const std::optional<records::LessonSet> set =
        records::LessonSetOfText(text);
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(set->punctuation, punctuation);
  }
  records::LessonSet added =
      *records::LessonSetOfText("etaonhsirdlwugmcfypbkvxqj");
  records::AddLetter(
      added, static_cast<model::CharCode>(model::LetterACode + ('z' - 'a')));
  EXPECT_TRUE(added.punctuation);
  EXPECT_EQ(Letters(added), "etaonhsirdlwugmcfypbkvxqjz'.");
}

TEST(LessonRecord, TheLettersToComeMayBeNoneButNeverTwice) {
  const std::pair<std::string_view, bool> cases[] = {
      {"", true},       {"sirdl", true}, {"sirds", false},
      {"sir'.", false}, {"S", false},
  };
  for (const auto& [text, valid] : cases) {
    SCOPED_TRACE(text);
    const std::optional<records::LessonSet> set = records::LettersOfText(text);
    ASSERT_EQ(set.has_value(), valid);
    if (valid) {
      EXPECT_EQ(Letters(*set), text);
    }
  }
}

}  // namespace
