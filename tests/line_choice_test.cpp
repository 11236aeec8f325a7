// Tests of the choice of a session's lines: the model's own, the focus's
// and a lesson's, their lines and what their key line tells of them.
#include "coach/line_choice.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <string_view>

#include "sample_models.hpp"

namespace {

using testing_support::CodeOf;

struct Drawn {
  std::unique_ptr<model::MarkovModel> m;
  model::ContextWindow window{};
  text::SentenceFlags flags = text::StartOfText;
  text::RandomState random = 12345;
};

Drawn EnglishModel() {
  Drawn d;
  d.m = testing_support::ModelFromSample(testing_support::EnglishSample(),
                                         d.window);
  return d;
}

// Twenty lines drawn by choice, as one text.
std::string Lines(Drawn& d, const coach::LineChoice& choice) {
  std::string text;
  for (int n = 0; n < 20; ++n) {
    console::Text line{};
    const std::uint16_t length =
        coach::DrawLine(*d.m, choice, d.window, d.flags, d.random, line);
    text.append(line.data(), length);
  }
  return text;
}

std::string KeysOf(const records::KeyLineMode& mode) {
  std::string keys;
  for (const practice::KeyIndex key : mode.focus) {
    keys += static_cast<char>('a' + key - practice::FirstSmall);
  }
  return keys;
}

// A focus that favours q and z, the weaker first.
coach::Focus FocusOnQz() {
  coach::Focus f;
  f.weights.ofCode[CodeOf('q')] = text::MaxWeight;
  f.weights.ofCode[CodeOf('z')] = text::MaxWeight;
  f.codes = {CodeOf('q'), CodeOf('z')};
  f.codeCount = 2;
  return f;
}

TEST(LineChoice, WithoutCoachingTheLinesAreTheModelsOwn) {
  Drawn chosen = EnglishModel();
  Drawn own = EnglishModel();
  coach::LineChoice choice;
  ASSERT_EQ(coach::ChooseLines(*chosen.m, {}, choice),
            coach::ChoiceStatus::Made);
  EXPECT_EQ(choice.table.value, nullptr);
  const records::KeyLineMode mode = coach::KeyLineModeOf(choice);
  EXPECT_EQ(mode.name, "normal");
  EXPECT_TRUE(mode.focus.empty() && mode.set.empty() && mode.next.empty());
  EXPECT_EQ(mode.target, 0);
  std::string text;
  for (int n = 0; n < 20; ++n) {
    console::Text line{};
    const std::uint16_t length =
        text::GenerateLine(*own.m, own.window, own.flags, own.random, line);
    text.append(line.data(), length);
  }
  EXPECT_EQ(Lines(chosen, choice), text);
}

TEST(LineChoice, TheFocusFavoursItsCharactersAndNamesThem) {
  Drawn d = EnglishModel();
  const coach::Focus f = FocusOnQz();
  coach::LineChoice choice;
  ASSERT_EQ(coach::ChooseLines(*d.m, {.favoured = &f}, choice),
            coach::ChoiceStatus::Made);
  ASSERT_NE(choice.table.value, nullptr);
  const records::KeyLineMode mode = coach::KeyLineModeOf(choice);
  EXPECT_EQ(mode.name, "focus");
  EXPECT_EQ(KeysOf(mode), "qz");
  EXPECT_TRUE(mode.set.empty());
  Drawn own = EnglishModel();
  const coach::LineChoice ownChoice;
  const auto count = [](const std::string& s) {
    std::size_t n = 0;
    for (const char c : s) n += std::tolower(c) == 'q' ? 1 : 0;
    return n;
  };
  EXPECT_GT(count(Lines(d, choice)), count(Lines(own, ownChoice)));
}

TEST(LineChoice, ALessonsLinesHoldItsLettersAloneAndTellItsSet) {
  Drawn d = EnglishModel();
  text::LetterOrder order{};
  const std::string_view letters = "etaonhsirdlwugmcfypbkvxqjz";
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = CodeOf(letters[i]);
  const coach::Lesson lesson = coach::PlanLesson({}, order, 175);
  for (const bool withFocus : {false, true}) {
    SCOPED_TRACE(withFocus ? "with focus" : "alone");
    const coach::Focus f = FocusOnQz();
    coach::LineChoice choice;
    ASSERT_EQ(coach::ChooseLines(*d.m,
                                 {.favoured = withFocus ? &f : nullptr,
                                  .lesson = &lesson,
                                  .target = 200},
                                 choice),
              coach::ChoiceStatus::Made);
    const records::KeyLineMode mode = coach::KeyLineModeOf(choice);
    EXPECT_EQ(mode.name, "learn");
    EXPECT_EQ(KeysOf(mode), withFocus ? "qz" : "");
    EXPECT_EQ(mode.set, "etaonh");
    EXPECT_EQ(mode.next, "sirdlwugmcfypbkvxqjz");
    EXPECT_EQ(mode.target, 200);
    const std::string text = Lines(d, choice);
    EXPECT_EQ(text.find_first_not_of("etaonhETAONH "), std::string::npos)
        << text;
  }
}

}  // namespace
