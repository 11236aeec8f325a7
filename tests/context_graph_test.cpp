// Tests of the model as a chain of steps from context to context.
#include "model/context_graph.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sample_models.hpp"

namespace {

using model::RecordIndex;
using testing_support::CodeOf;

// The draws of a list follow the generator's choice: a draw picks the first
// record whose share is at least the draw, and the last record takes every
// draw above the last share; out-of-order shares and shares above the scale
// (which a model file can hold) give what that rule makes of them.
TEST(ContextGraph, TheDrawsOfAListAreThoseThatPickEachRecord) {
  struct Case {
    std::vector<std::uint16_t> shares;
    std::vector<std::uint16_t> draws;
  };
  const Case cases[] = {
      {{32767}, {32768}},
      {{5}, {32768}},
      {{24575, 32766}, {24576, 8192}},
      {{10922, 21844, 32766}, {10923, 10922, 10923}},
      {{13492, 26984, 32766, 32766, 32766}, {13493, 13492, 5782, 0, 1}},
      {{30000, 10000, 20000}, {30001, 0, 2767}},
      {{40000, 5}, {32768, 0}},
      {{0, 0, 0}, {1, 0, 32767}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.shares));
    auto m = testing_support::ListModel(c.shares.size());
    const std::vector<RecordIndex> list =
        testing_support::ListRecords(*m, "abcd");
    ASSERT_EQ(list.size(), c.shares.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      m->counts.counters[model::NodeTable(*m, model::Levels)[list[i]].link] =
          c.shares[i];
    }
    auto g = std::make_unique<model::ContextGraph>();
    model::BuildContextGraph(*m, *g);
    std::vector<std::uint16_t> draws;
    for (const RecordIndex r : list) draws.push_back(g->draws[r]);
    EXPECT_EQ(draws, c.draws);
  }
}

// The model of "abcdefg" knows "bcde" and "cdef" (the first five codes only
// fill the window).  Given a second successor x after "bcde" whose context
// "cdex" is a record without a list (as a full table leaves one), bcde's
// steps are f, to cdef, and x, which leaves the tree; cdef's one step g
// leads to "defg", which the tree does not hold.
TEST(ContextGraph, EachStepKnowsWhereItIsAndWhereItLeads) {
  model::ContextWindow unused{};
  auto m = testing_support::ModelFromSample("abcdefg\n", unused);
  ASSERT_EQ(m->nodeCount[model::ContextLevel], 2);
  const RecordIndex bcde = 1;
  const RecordIndex cdef = 2;
  const RecordIndex cdex = 3;
  const auto contexts = model::NodeTable(*m, model::ContextLevel);
  const auto successors = model::NodeTable(*m, model::Levels);
  ASSERT_EQ(contexts[bcde].code, CodeOf('e'));
  ASSERT_EQ(contexts[cdef].code, CodeOf('f'));
  const RecordIndex f = contexts[bcde].link;
  const RecordIndex g = contexts[cdef].link;
  const RecordIndex x = 3;
  ASSERT_EQ(successors[f].code, CodeOf('f'));
  ASSERT_EQ(successors[g].code, CodeOf('g'));
  contexts[cdef].sibling = cdex;
  contexts[cdex] = {CodeOf('x'), 0, 0};
  m->nodeCount[model::ContextLevel] = 3;
  successors[f].sibling = x;
  successors[x] = {CodeOf('x'), 0, 3};
  m->nodeCount[model::Levels] = 3;
  m->counts.used = 3;
  m->counts.counters[successors[f].link] = 20000;
  m->counts.counters[3] = 32767;
  model::BuildContextIndex(*m);
  ASSERT_TRUE(model::CheckInvariants(*m));

  auto graph = std::make_unique<model::ContextGraph>();
  model::BuildContextGraph(*m, *graph);
  struct Step {
    RecordIndex record;
    RecordIndex owner;
    RecordIndex next;
    std::uint16_t draws;
  };
  const Step steps[] = {
      {f, bcde, cdef, 20001}, {x, bcde, 0, 12767}, {g, cdef, 0, 32768}};
  for (const Step& s : steps) {
    SCOPED_TRACE(model::CodeToChar(successors[s.record].code));
    EXPECT_EQ(graph->owner[s.record], s.owner);
    EXPECT_EQ(graph->next[s.record], s.next);
    EXPECT_EQ(graph->draws[s.record], s.draws);
  }
  const std::array<model::CharCode, 3> bcd = {2, 3, 4};
  const std::array<model::CharCode, 3> cde = {3, 4, 5};
  EXPECT_EQ(graph->prefix[bcde], model::PackCodes(bcd));
  EXPECT_EQ(graph->prefix[cdef], model::PackCodes(cde));
  EXPECT_EQ(graph->prefix[cdex], model::PackCodes(cde));
}

}  // namespace
