// Tests of the alphabet, the sample byte mapping and the record tables.
#include "model/tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "sample_models.hpp"

namespace {

using model::CharCode;

// The codes a sample gives, dropped bytes left out.
std::vector<int> Codes(std::string_view sample) {
  std::vector<int> codes;
  // MapSampleByte updates this flag between bytes, which is how a run of separators folds into one
  // space. It starts false, so a separator at the very start of a sample still gives a 27.
  bool afterSpace = false;
  for (const char c : sample) {
    // An empty result means the byte is dropped, so the output can be shorter than the sample.
    if (const auto code =
            model::MapSampleByte(static_cast<std::uint8_t>(c), afterSpace)) {
      codes.push_back(*code);
    }
  }
  return codes;
}

// Codes 1 to 26 are the letters in either case, 27 the space, 28 the apostrophe and 29 the period.
// A period is dropped only right after a space: "a .b" gives 1 27 2, while "e.g." and a leading
// ".x" keep theirs. An apostrophe after a space stays, as in " 'tis".
TEST(MapSampleByte, SeparatorsFoldIntoOneSpace) {
  using namespace std::string_view_literals;
  struct Case {
    // A view with its own length, so that the sample with a zero byte inside is not cut short
    // there.
    std::string_view sample;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"Hello, World.", {8, 5, 12, 12, 15, 27, 23, 15, 18, 12, 4, 29}},
      {"a  b", {1, 27, 2}},
      {"a, b", {1, 27, 2}},
      {"a\r\nb", {1, 27, 2}},
      {"a7b", {1, 27, 2}},
      {"a .b", {1, 27, 2}},
      {"don't", {4, 15, 14, 28, 20}},
      {" 'tis", {27, 28, 20, 9, 19}},
      {"e.g.", {5, 29, 7, 29}},
      {"a...", {1, 29, 29, 29}},
      {"A.B.", {1, 29, 2, 29}},
      {"\tx", {27, 24}},
      {".x", {29, 24}},
      {"[`]z", {27, 26}},
      {"\x82\xa0q"sv, {27, 17}},
      {"\x1a\0Z"sv, {27, 26}},
      {"@AZ[az{", {27, 1, 26, 27, 1, 26, 27}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Codes(c.sample), c.codes) << c.sample;
  }
}

TEST(CodeToChar, EveryCode) {
  const std::string_view expected = "abcdefghijklmnopqrstuvwxyz '.";
  // Codes start at 1, so code 1 is matched with expected[0], the 'a'.
  for (CharCode code = 1; code <= model::CodeCount; ++code) {
    EXPECT_EQ(model::CodeToChar(code), expected[code - 1u]) << int{code};
  }
}

// A model with a few records at every level: b c d e followed by f.
std::unique_ptr<model::MarkovModel> OneFiveGram() {
  auto m = std::make_unique<model::MarkovModel>();
  // The root table is indexed by the first code of a sequence, here 2 for b, and gives the first
  // level-1 record of its list. Records are numbered from 1; index 0 means none.
  m->rootTable[2] = 1;
  for (std::size_t level = 1; level <= model::Levels; ++level) {
    m->nodeCount[level] = 1;
    // The fields are code, sibling and link. Level + 2 gives codes 3 to 6, c to f, on levels 1 to
    // 4. Each link of 1 leads to the single record a level down, and at level 4 to counter 1.
    model::NodeTable(*m, level)[1] =
        model::NodeRecord{static_cast<CharCode>(level + 2), 0, 1};
  }
  m->counts.used = 1;
  m->counts.counters[1] = 32767;
  return m;
}

TEST(ClearModel, EmptiesEverythingButTheWindow) {
  auto m = OneFiveGram();
  ASSERT_TRUE(model::ModelPresent(*m));
  model::ClearModel(*m);
  EXPECT_FALSE(model::ModelPresent(*m));
  for (const auto root : m->rootTable) EXPECT_EQ(root, 0);
  for (const auto count : m->nodeCount) EXPECT_EQ(count, 0);
  for (std::size_t level = 1; level <= model::Levels; ++level) {
    for (const model::NodeRecord& r : model::NodeTable(*m, level)) {
      // The OR is zero only when all three fields are. ASSERT ends the test at the first bad
      // record instead of reporting every one of a large table.
      ASSERT_EQ(r.code | r.sibling | r.link, 0);
    }
  }
  EXPECT_EQ(m->counts.used, 0);
  for (const auto counter : m->counts.counters) ASSERT_EQ(counter, 0);
}

TEST(CheckInvariants, AcceptsASoundModelAndAnEmptyOne) {
  EXPECT_TRUE(model::CheckInvariants(*OneFiveGram()));
  EXPECT_TRUE(model::CheckInvariants(*std::make_unique<model::MarkovModel>()));
}

TEST(CheckInvariants, RefusesEachBrokenRule) {
  struct Case {
    const char* what;
    void (*breakIt)(model::MarkovModel&);
  };
  // deeper[0] to deeper[2] hold levels 2 to 4. As each level has one record in use, an index of 2
  // already points past the end, and code 30 is one above the last valid code.
  const Case cases[] = {
      {"count above capacity",
       [](model::MarkovModel& m) { m.nodeCount[2] = model::MaxNodes + 1; }},
      {"used above level-4 count",
       [](model::MarkovModel& m) { m.counts.used = 2; }},
      {"root past the records",
       [](model::MarkovModel& m) { m.rootTable[2] = 2; }},
      {"code out of range",
       [](model::MarkovModel& m) { m.level1[1].code = 30; }},
      {"code zero in use",
       [](model::MarkovModel& m) { m.deeper[0][1].code = 0; }},
      {"sibling cycle",
       [](model::MarkovModel& m) { m.deeper[1][1].sibling = 1; }},
      {"link past the next level",
       [](model::MarkovModel& m) { m.deeper[0][1].link = 2; }},
      {"counter link zero",
       [](model::MarkovModel& m) { m.deeper[2][1].link = 0; }},
      {"counter link past used",
       [](model::MarkovModel& m) { m.deeper[2][1].link = 2; }},
      {"unreached record", [](model::MarkovModel& m) { m.rootTable[2] = 0; }},
      {"stale record past the count",
       [](model::MarkovModel& m) { m.deeper[0][5].code = 3; }},
      {"shared list", [](model::MarkovModel& m) { m.rootTable[3] = 1; }},
      {"repeated code in a list",
       [](model::MarkovModel& m) {
         // The count goes up first so that record 2 is in use and not merely stale. The copy takes
         // over sibling 2, which would point at itself, so it is set back to 0 to end the list.
         m.nodeCount[1] = 2;
         m.level1[1].sibling = 2;
         m.level1[2] = m.level1[1];
         m.level1[2].sibling = 0;
       }},
      {"two records share a counter",
       [](model::MarkovModel& m) {
         // The new record has its own code, 7, and is properly chained, leaving the shared counter
         // 1 as the thing to refuse.
         m.nodeCount[4] = 2;
         m.deeper[2][1].sibling = 2;
         m.deeper[2][2] = {7, 0, 1};
       }},
  };
  for (const Case& c : cases) {
    // A fresh model for each case keeps one case's damage out of the next.
    auto m = OneFiveGram();
    c.breakIt(*m);
    EXPECT_FALSE(model::CheckInvariants(*m)) << c.what;
  }
}

// Record 2 on level 1 is chained and has a valid code but leads nowhere. A zero link is accepted
// here, whereas a level-4 record must always have a counter.
TEST(CheckInvariants, AllowsALinkLeftZeroByAFullTable) {
  auto m = OneFiveGram();
  m->nodeCount[1] = 2;
  m->level1[1].sibling = 2;
  m->level1[2] = {9, 0, 0};
  EXPECT_TRUE(model::CheckInvariants(*m));
}

// The list runs 5, 7, 9 through records 1, 2, 3. The search may start at any record of it, as with
// 9 from record 2. Code 4 is absent, so the result is empty and last names record 3, whose sibling
// is 0.
TEST(FindInList, FindsOrNamesTheLastRecord) {
  auto m = std::make_unique<model::MarkovModel>();
  m->nodeCount[1] = 3;
  m->level1[1] = {5, 2, 0};
  m->level1[2] = {7, 3, 0};
  m->level1[3] = {9, 0, 0};
  model::RecordIndex last = 0;
  EXPECT_EQ(model::FindInList(*m, 1, 1, 7, last), 2);
  EXPECT_EQ(model::FindInList(*m, 1, 2, 9, last), 3);
  EXPECT_EQ(model::FindInList(*m, 1, 1, 4, last), std::nullopt);
  EXPECT_EQ(last, 3);
}

TEST(CreateModelTables, GivesAnEmptyModelOrReportsNoMemory) {
  // The forced failure covers one allocation only: the first call below gives null and the second
  // succeeds.
  model::FailNextTableAllocation();
  EXPECT_EQ(model::CreateModelTables().value, nullptr);
  const model::ModelTables tables = model::CreateModelTables();
  ASSERT_NE(tables.value, nullptr);
  EXPECT_FALSE(model::ModelPresent(*tables.value));
  EXPECT_TRUE(model::CheckInvariants(*tables.value));
  for (const auto counter : tables.value->counts.counters) {
    ASSERT_EQ(counter, 0);
  }
}

// The context index of OneFiveGram holds its one context, b c d e, and
// nothing that differs from it in any position.
TEST(ContextIndex, FindsTheContextsOfTheTreeAndNothingElse) {
  auto m = OneFiveGram();
  // The first four codes are the context and the fifth, f, is what follows it. A lookup returns
  // the number of the context's level-3 record, here 1, or 0 for none.
  const model::ContextWindow bcde = {2, 3, 4, 5, 6};
  EXPECT_EQ(model::FindIndexedContext(*m, bcde), 0) << "not yet built";
  model::BuildContextIndex(*m);
  EXPECT_EQ(model::FindIndexedContext(*m, bcde), 1);
  // Changes one context position at a time. None of 0, 1 and 29 occurs in b c d e, so each window
  // differs from the stored context in exactly one code.
  for (std::size_t p = 0; p < model::Levels; ++p) {
    for (const CharCode other : {CharCode{0}, CharCode{1}, CharCode{29}}) {
      model::ContextWindow w = bcde;
      w[p] = other;
      EXPECT_EQ(model::FindIndexedContext(*m, w), 0) << p << ' ' << int{other};
    }
  }
  EXPECT_TRUE(model::CheckInvariants(*m));
  model::ClearModel(*m);
  EXPECT_EQ(model::FindIndexedContext(*m, bcde), 0) << "cleared";
  EXPECT_TRUE(model::CheckInvariants(*m)) << "no stale entries";
}

// ForEachContext names every level-3 record once, with the codes of its
// context; FindContext finds each of them from those codes, with the index,
// without it, and with an index that lacks a context, and finds nothing for
// windows the tree does not hold.
TEST(FindContext, FindsEveryContextWithOrWithoutTheIndex) {
  model::ContextWindow unused{};
  auto m = testing_support::ModelFromSample(testing_support::EnglishSample(),
                                            unused);
  ASSERT_TRUE(m->contextIndex.built);
  auto walked = std::make_unique<model::MarkovModel>(*m);
  walked->contextIndex.built = false;
  auto lacking = std::make_unique<model::MarkovModel>(*m);
  // Empties every second slot but leaves the index marked as built, so a context missing from it
  // must still be found through the tree.
  for (std::size_t s = 0; s < model::ContextSlots; s += 2) {
    lacking->contextIndex.slots[s] = 0;
  }
  const auto contexts = model::NodeTable(*m, model::ContextLevel);
  // One more than the record count, since records are numbered from 1 and visits[0] is never
  // counted.
  std::vector<int> visits(m->nodeCount[model::ContextLevel] + 1u);
  model::ForEachContext(*m, [&](std::uint32_t prefix, model::RecordIndex k) {
    // Inside the lambda ASSERT leaves only the lambda, which is enough to keep a bad k from
    // indexing past visits.
    ASSERT_LE(k, m->nodeCount[model::ContextLevel]);
    ++visits[k];
    // The prefix packs the first three codes with the latest at position 0, so they are unpacked
    // from 2 down; the fourth is the record's own. The fifth is no part of the context and can be
    // 0.
    const model::ContextWindow w = {
        model::PackedCode(prefix, 2), model::PackedCode(prefix, 1),
        model::PackedCode(prefix, 0), contexts[k].code, 0};
    EXPECT_EQ(model::FindIndexedContext(*m, w), k);
    EXPECT_EQ(model::FindContext(*m, w), k);
    EXPECT_EQ(model::FindContext(*walked, w), k);
    EXPECT_EQ(model::FindContext(*lacking, w), k);
  });
  // Fills the unused entry so that the count of ones equals the whole size only if each record was
  // visited exactly once.
  visits[0] = 1;
  EXPECT_EQ(std::count(visits.begin(), visits.end(), 1),
            static_cast<std::ptrdiff_t>(visits.size()));
  using testing_support::WindowOf;
  // The last window has the codes of "the " after a 0, so it differs from " the ", which is found
  // below, only in its first code.
  for (const model::ContextWindow& w :
       {WindowOf("qqqqq"), WindowOf("qqth "), WindowOf(" thx "),
        model::ContextWindow{0, 0, 0, 0, 0},
        model::ContextWindow{0, 20, 8, 5, 27}}) {
    EXPECT_EQ(model::FindContext(*m, w), 0) << testing::PrintToString(w);
    EXPECT_EQ(model::FindContext(*walked, w), 0) << testing::PrintToString(w);
  }
  EXPECT_NE(model::FindContext(*m, WindowOf(" the ")), 0);
}

// An index left behind by a change to the tree is a broken rule.
TEST(ContextIndex, AnIndexTheTreeNoLongerAgreesWithIsRefused) {
  struct Case {
    const char* what;
    void (*breakIt)(model::MarkovModel&);
  };
  const Case cases[] = {
      {"level-1 code", [](model::MarkovModel& m) { m.level1[1].code = 9; }},
      {"level-2 code", [](model::MarkovModel& m) { m.deeper[0][1].code = 9; }},
      {"root entry moved",
       [](model::MarkovModel& m) {
         m.rootTable[7] = m.rootTable[2];
         m.rootTable[2] = 0;
       }},
  };
  // Each change leaves a tree that is sound in itself, as the check with built turned off shows.
  // The refusal once it is turned on again therefore comes from the outdated index alone.
  for (const Case& c : cases) {
    auto m = OneFiveGram();
    model::BuildContextIndex(*m);
    c.breakIt(*m);
    m->contextIndex.built = false;
    EXPECT_TRUE(model::CheckInvariants(*m)) << c.what << ", without the index";
    m->contextIndex.built = true;
    EXPECT_FALSE(model::CheckInvariants(*m)) << c.what;
  }
}

}  // namespace
