// Tests of the halving of a context's counters.
#include "model/reduction.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/extraction.hpp"
#include "sample_models.hpp"

namespace {

using testing_support::Follow;
using testing_support::WindowOf;

// Builds small models with chosen counters, reduces one four-code context and compares the
// counters with hand-worked halves. ModelWith inserts each gram and overwrites its counter; Follow
// later finds the same counter by walking the tree. The tests also check that the tree records
// stay as they were, and that a context the tree lacks changes no count.
struct Count {
  std::string_view gram;  // context and successor
  std::uint16_t raw;
  std::uint16_t halved;
};

// A model holding exactly the given 5-grams with their raw counts.
std::unique_ptr<model::MarkovModel> ModelWith(const std::vector<Count>& grams) {
  auto m = std::make_unique<model::MarkovModel>();
  for (const Count& g : grams) {
    const model::InsertResult r = model::InsertFiveGram(*m, WindowOf(g.gram));
    // Setting the counter directly reaches 65535 without inserting the gram that many times.
    m->counts.counters[r.counter] = g.raw;
  }
  return m;
}

TEST(ReduceContext, HalvesTheOneContextRoundingDown) {
  struct Case {
    std::string_view context;
    std::vector<Count> grams;
  };
  const Case cases[] = {
      {"abcd", {{"abcdx", 65535, 32767}, {"abcdy", 3, 1}, {"abcdz", 1, 0}}},
      {"abcd", {{"abcdx", 65535, 32767}}},
      // Other contexts keep their counts, also for the same successor.
      {"abcd",
       {{"abcdx", 65535, 32767},
        {"abcex", 65535, 65535},
        {"bbcdx", 7, 7},
        {"abcdy", 2, 1},
        {"xbcdx", 9, 9}}},
      {"e. f", {{"e. f ", 1000, 500}, {"e. fa", 65535, 32767}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.grams.front().gram));
    auto m = ModelWith(c.grams);
    // The copy must be taken before the reduction, as it is the reference for the records below.
    const auto records = std::make_unique<model::MarkovModel>(*m);
    // The added x only fills the fifth place of the window. No gram of "e. f" ends in x, yet its
    // context is still halved.
    EXPECT_EQ(model::ReduceContext(*m, WindowOf(std::string(c.context) + "x")),
              model::ReduceStatus::Halved);
    for (const Count& g : c.grams) {
      EXPECT_EQ(m->counts.counters[Follow(*m, g.gram)], g.halved) << g.gram;
    }
    for (std::size_t level = 1; level <= model::Levels; ++level) {
      EXPECT_TRUE(testing_support::RecordsOf(*records, level) ==
                  testing_support::RecordsOf(*m, level))
          << "level " << level;
    }
  }
}

TEST(ReduceContext, AMissingPathIsReportedAndChangesNothing) {
  auto m = ModelWith({{"abcdx", 65535, 0}});
  // Each gram leaves the stored path at a different one of the four context codes, from the first
  // to the fourth.
  const std::string_view missing[] = {"zbcdx", "azcdx", "abzdx", "abczx"};
  for (const std::string_view gram : missing) {
    EXPECT_EQ(model::ReduceContext(*m, WindowOf(gram)),
              model::ReduceStatus::NoPath)
        << gram;
    // All the grams share one model, so a wrong halving would also show in the later rounds.
    EXPECT_EQ(m->counts.counters[Follow(*m, "abcdx")], 65535) << gram;
  }
}

}  // namespace
