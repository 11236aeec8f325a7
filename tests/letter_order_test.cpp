// Tests of a model's letters in the order of their frequency.
#include "text/letter_order.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>

#include "sample_models.hpp"

namespace {

// The letters of order as text.
std::string Letters(const text::LetterOrder& order) {
  std::string text;
  for (const model::CharCode code : order) text += model::CodeToChar(code);
  return text;
}

struct Ordered {
  std::unique_ptr<text::LetterOrderScratch> scratch =
      std::make_unique<text::LetterOrderScratch>();
  text::LetterOrder order{};

  text::LetterOrderStatus Find(const model::MarkovModel& m) {
    return text::FindLetterOrder(m, *scratch, order);
  }
};

// The text of each sample, read round and round, holds its letters as
// often as the comment says; the model's long-run frequencies are those.
// In the first, z is the most frequent letter but stands in few contexts
// (most of them "zzzz"), while y stands in seven contexts of its own: a count
// of contexts or of successors would put y first.  The model of "abcdefg"
// knows bcde, followed by f, and cdef, followed by g, which leaves the tree:
// the text starts again evenly from both, so it stands in cdef twice as
// often, and writes g twice as often as f.
TEST(FindLetterOrder, FollowsTheLongRunFrequencyOfTheModelsText) {
  struct Case {
    std::string_view round;
    int rounds;
    std::string_view order;
  };
  const Case cases[] = {
      // z 12, y 7, x 5, w 4, v 3, u 2, t 1
      {" zzzzzzzzzzzz xwxy yxx wy vxy uwyv yvy wtu", 3,
       "zyxwvutabcdefghijklmnopqrs"},
      // e 10, t 7, a 5, o 2, n 1
      {" eeeeeeeeee ttttttt aaaaa oo n", 3, "etaonbcdfghijklmpqrsuvwxyz"},
      {"abcdefg", 1, "gfabcdehijklmnopqrstuvwxyz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.round);
    std::string sample;
    for (int i = 0; i < c.rounds; ++i) sample += c.round;
    model::ContextWindow unused{};
    auto m = testing_support::ModelFromSample(sample + " \n", unused);
    Ordered o;
    ASSERT_EQ(o.Find(*m), text::LetterOrderStatus::Found);
    EXPECT_EQ(Letters(o.order), c.order);
  }
}

// On the English sample the model's order is that of the letters counted in
// the sample itself, wherever their counts are more than 2 % apart (the
// model leaves out the sample's first 5-gram, and its shares are rounded).
TEST(FindLetterOrder, EnglishFollowsTheSamplesOwnCounts) {
  const std::string sample = testing_support::EnglishSample();
  std::array<int, 26> count{};
  for (const char c : sample) {
    const char lower = static_cast<char>(std::tolower(c));
    if (lower >= 'a' && lower <= 'z')
      ++count[static_cast<std::size_t>(lower - 'a')];
  }
  model::ContextWindow unused{};
  auto m = testing_support::ModelFromSample(sample, unused);
  Ordered o;
  ASSERT_EQ(o.Find(*m), text::LetterOrderStatus::Found);
  const std::string letters = Letters(o.order);
  SCOPED_TRACE(letters);
  ASSERT_EQ(letters.substr(0, 2), "et");
  std::string all = letters;
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all, "abcdefghijklmnopqrstuvwxyz");
  for (std::size_t i = 0; i < letters.size(); ++i) {
    for (std::size_t j = i + 1; j < letters.size(); ++j) {
      const int before = count[static_cast<std::size_t>(letters[i] - 'a')];
      const int after = count[static_cast<std::size_t>(letters[j] - 'a')];
      EXPECT_FALSE(after * 100 > before * 102)
          << letters[j] << " (" << after << ") after " << letters[i] << " ("
          << before << ")";
    }
  }
}

TEST(FindLetterOrder, AnEmptyModelHasNoOrder) {
  auto m = std::make_unique<model::MarkovModel>();
  Ordered o;
  o.order.fill(7);
  EXPECT_EQ(o.Find(*m), text::LetterOrderStatus::NoModel);
  for (const model::CharCode code : o.order) EXPECT_EQ(code, 7);
}

}  // namespace
