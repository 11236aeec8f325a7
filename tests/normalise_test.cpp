// Tests of the sorting and normalisation of the successor counts.
#include "model/normalise.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/extraction.hpp"
#include "sample_models.hpp"

namespace {

using testing_support::Follow;
using testing_support::WindowOf;

// A successor list, in list order: (code character, counter).
using List = std::vector<std::pair<char, std::uint16_t>>;

// Adds the successors of context with their raw counts, in list order.
void AddContext(model::MarkovModel& m, const std::string& context,
                const List& successors) {
  for (const auto& [ch, raw] : successors) {
    const model::InsertResult r =
        model::InsertFiveGram(m, WindowOf(context + ch));
    ASSERT_EQ(r.status, model::InsertStatus::Counted);
    // Overwrites the counter directly, so a case can hold 0 or 50000 without that many insertions.
    m.counts.counters[r.counter] = raw;
  }
}

// Reads the successors of context back as pairs by following sibling from the first one until
// index 0; if Follow gives 0, the list is empty.
List ListOf(const model::MarkovModel& m, const std::string& context) {
  List list;
  const auto successors = model::NodeTable(m, model::Levels);
  for (model::RecordIndex n = Follow(m, context); n != 0;
       n = successors[n].sibling) {
    // In the records of the last level, link is an index into the counters.
    list.emplace_back(model::CodeToChar(successors[n].code),
                      m.counts.counters[successors[n].link]);
  }
  return list;
}

TEST(NormaliseModel, SortsByCountAndStoresCumulativeShares) {
  struct Case {
    List raw;
    List stored;
  };
  // A share is count * 32767 / total, rounded down, and is stored as a running sum: counts 3 and 1
  // give 24575 and 8191, stored as 24575 and 32766. A count of 0 repeats the sum before it. Equal
  // counts need not keep their list order: 1, 2, 1, 2 ends as d, b, c, a. The last two totals,
  // 90000 and 135000, do not fit in 16 bits.
  const Case cases[] = {
      {{{'x', 5}}, {{'x', 32767}}},
      {{{'a', 3}, {'b', 1}}, {{'a', 24575}, {'b', 32766}}},
      {{{'a', 1}, {'b', 3}}, {{'b', 24575}, {'a', 32766}}},
      {{{'a', 1}, {'b', 1}, {'c', 1}},
       {{'a', 10922}, {'b', 21844}, {'c', 32766}}},
      {{{'a', 1}, {'b', 2}, {'c', 1}, {'d', 2}},
       {{'d', 10922}, {'b', 21844}, {'c', 27305}, {'a', 32766}}},
      {{{'a', 0}, {'b', 7}, {'c', 0}, {'d', 7}, {'e', 3}},
       {{'d', 13492}, {'b', 26984}, {'e', 32766}, {'a', 32766}, {'c', 32766}}},
      {{{'a', 2}, {'b', 5}, {'c', 9}, {'d', 1}, {'e', 5}, {'f', 2}},
       {{'c', 12287},
        {'b', 19113},
        {'e', 25939},
        {'f', 28669},
        {'a', 31399},
        {'d', 32764}}},
      {{{'a', 40000}, {'b', 50000}}, {{'b', 18203}, {'a', 32766}}},
      {{{'a', 40000}, {'b', 50000}, {'c', 45000}},
       {{'b', 12135}, {'c', 23057}, {'a', 32765}}},
  };
  // Every case is a context of its own in one model: "q q" and a letter.
  auto m = std::make_unique<model::MarkovModel>();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    AddContext(*m, "q q" + std::string(1, static_cast<char>('a' + i)),
               cases[i].raw);
  }
  // Has to be copied after the last insertion and before normalising, as the shape checks below
  // compare against it.
  const auto before = std::make_unique<model::MarkovModel>(*m);
  model::NormaliseModel(*m);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ListOf(*m, "q q" + std::string(1, static_cast<char>('a' + i))),
              cases[i].stored);
  }
  // Only codes and counters move: the shape of the tree stays.
  EXPECT_EQ(m->rootTable, before->rootTable);
  EXPECT_EQ(m->nodeCount, before->nodeCount);
  EXPECT_EQ(m->counts.used, before->counts.used);
  for (std::size_t level = 1; level <= model::Levels; ++level) {
    // Sorting moves codes between records of the last level, so the comparison there leaves them
    // out; on the levels above they must match.
    const bool codesStay = level < model::Levels;
    EXPECT_TRUE(testing_support::RecordsOf(*before, level, codesStay) ==
                testing_support::RecordsOf(*m, level, codesStay))
        << "level " << level;
  }
}

TEST(NormaliseModel, EveryOrderOfCountsEndsSortedByCount) {
  // Has to start in ascending order: next_permutation then visits each distinct order once, 6! /
  // (2! * 2!) = 180 of them, before it returns false.
  std::vector<std::uint16_t> counts = {1, 1, 2, 3, 3, 7};
  do {
    auto m = std::make_unique<model::MarkovModel>();
    List raw;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      raw.emplace_back(static_cast<char>('a' + i), counts[i]);
    }
    AddContext(*m, "zzzz", raw);
    model::NormaliseModel(*m);
    const List stored = ListOf(*m, "zzzz");
    ASSERT_EQ(stored.size(), raw.size());
    std::vector<std::uint16_t> rawInListOrder;
    for (const auto& [ch, value] : stored) {
      // The letter tells where its count stood in the raw list: 'c' leads back to counts[2].
      rawInListOrder.push_back(counts[static_cast<std::size_t>(ch - 'a')]);
    }
    // Read from the back the counts must not fall, so from the front they must not rise; equal
    // neighbours pass.
    EXPECT_TRUE(std::is_sorted(rawInListOrder.rbegin(), rawInListOrder.rend()))
        << testing::PrintToString(counts);
    EXPECT_TRUE(std::is_sorted(
        stored.begin(), stored.end(),
        [](const auto& x, const auto& y) { return x.second < y.second; }));
    EXPECT_LE(stored.back().second, model::ShareScale);
  } while (std::next_permutation(counts.begin(), counts.end()));
}

// With no successor lists there is no total to divide by, and normalising must leave the node
// counts and the counters at zero.
TEST(NormaliseModel, AnEmptyModelStaysEmpty) {
  auto m = std::make_unique<model::MarkovModel>();
  model::NormaliseModel(*m);
  EXPECT_EQ(m->nodeCount, (std::array<model::RecordIndex, 5>{}));
  EXPECT_TRUE(std::all_of(m->counts.counters.begin(), m->counts.counters.end(),
                          [](std::uint16_t c) { return c == 0; }));
}

}  // namespace
