// text/generator.cpp: lines of pseudo-English from the model.
#include "text/generator.hpp"

#include <algorithm>
#include <cassert>
#include <optional>

#include "console/text.hpp"

namespace text {

namespace {

// A model from a tiny sample can miss more often than once a line and would
// never finish one; after this many character choices in one call the line
// ends at the next character (see GenerateLine).  A model that can make
// normal lines never comes near it.
constexpr std::uint32_t ChoiceBound = 200000;
// Past this many the line ends even when empty: a model file can hold a
// model that writes other characters, but from some window nothing but
// spaces, each after a miss.
constexpr std::uint32_t EmptyLineBound = 2 * ChoiceBound;

// True when every successor of the model is a space: it can write nothing
// else, so a line of it can only be empty.
bool OnlySpaces(const model::MarkovModel& m) {
  const auto successors =
      model::NodeTable(m, model::Levels).subspan(1, m.nodeCount[model::Levels]);
  return std::all_of(
      successors.begin(), successors.end(),
      [](const model::NodeRecord& r) { return r.code == model::SpaceCode; });
}

// A random record of level: the walk goes on from there after a miss.
model::RecordIndex RandomRecord(const model::MarkovModel& m, std::size_t level,
                                RandomState& random) {
  assert(m.nodeCount[level] != 0);
  return PickInRange(m.nodeCount[level], Random(random));
}

// The head of the successor list of the context window[0..3], walked down
// from the root.  Wherever the context leaves the tree, or the tree has no
// list to enter, the walk goes on from a random record of the level below
// and pos becomes 0: the line starts again.
model::RecordIndex WalkToSuccessors(const model::MarkovModel& m,
                                    const model::ContextWindow& window,
                                    RandomState& random, std::uint16_t& pos) {
  using model::RecordIndex;
  RecordIndex node = window[0] == model::NoCode ? 0 : m.rootTable[window[0]];
  for (std::size_t level = 1; level < model::Levels; ++level) {
    if (node == 0) {
      node = RandomRecord(m, level, random);
      pos = 0;
    }
    RecordIndex last = 0;
    const std::optional<RecordIndex> found =
        model::FindInList(m, level, node, window[level], last);
    if (found) {
      node = model::NodeTable(m, level)[*found].link;
    } else {
      node = RandomRecord(m, level + 1, random);
      pos = 0;
    }
  }
  if (node == 0) {
    node = RandomRecord(m, model::Levels, random);
    pos = 0;
  }
  return node;
}

// The character of code k under the sentence rules: a capital for the first
// character of a sentence, which a period and a space begin.
char SentenceChar(model::CharCode k, SentenceFlags& flags) {
  const char ch = model::CodeToChar(k);
  if (k == model::PeriodCode) {
    flags.afterPeriod = true;
    return ch;
  }
  if (flags.afterPeriod) {
    flags.afterPeriod = false;
    if (k == model::SpaceCode) flags.capitalNext = true;
    return ch;
  }
  if (flags.capitalNext) {
    flags.capitalNext = false;
    return console::ToUpperCase(ch);
  }
  return ch;
}

// The head of the successor list of the context window[0..3], as the
// model's own lines find it: at once when the index holds the context and
// it has a list (where the walk would find it without a draw), else by the
// walk, which may miss.
model::RecordIndex ModelList(const model::MarkovModel& m,
                             const model::ContextWindow& window,
                             RandomState& random, std::uint16_t& pos) {
  const model::RecordIndex indexed = model::FindIndexedContext(m, window);
  const model::RecordIndex node =
      indexed == 0 ? 0 : model::NodeTable(m, model::ContextLevel)[indexed].link;
  return node != 0 ? node : WalkToSuccessors(m, window, random, pos);
}

// The head of the successor list of the context window[0..3] in a line kept
// to a set.  A context that cannot go on inside the set (or is not in the
// tree) is left for a random one of the table's restarts: window[0..3]
// becomes it, and pos becomes 0, so that the line starts again.
model::RecordIndex UsableList(const model::MarkovModel& m,
                              const ChoiceTable& table,
                              model::ContextWindow& window, RandomState& random,
                              std::uint16_t& pos) {
  const std::span<const model::NodeRecord> contexts =
      model::NodeTable(m, model::ContextLevel);
  model::RecordIndex k = model::FindContext(m, window);
  if (k == 0 || !table.usable[k]) {
    const std::uint32_t slot =
        table.restarts[PickInRange(table.restartCount, Random(random))];
    const std::uint32_t prefix = model::SlotPrefix(slot);
    k = model::SlotRecord(slot);
    window = {model::PackedCode(prefix, 2), model::PackedCode(prefix, 1),
              model::PackedCode(prefix, 0), contexts[k].code, window[4]};
    pos = 0;
  }
  // Few ways on: half the draws take those of a context alike in its last
  // three codes.
  if (table.alikeCount[k] > 1 && Random(random) < BackOffShare) {
    const std::uint16_t pick = PickInRange(table.alikeCount[k], Random(random));
    const std::uint32_t slot = table.alike[table.alikeAt[k] + pick - 1u];
    const std::uint32_t prefix = model::SlotPrefix(slot);
    k = model::SlotRecord(slot);
    window = {model::PackedCode(prefix, 2), model::PackedCode(prefix, 1),
              model::PackedCode(prefix, 0), contexts[k].code, window[4]};
  }
  return contexts[k].link;
}

// GenerateLine's work, with the choice of *table (Chosen), or with the
// model's own (table null).  Two functions, so that the model's own lines
// pay nothing for the table.
template <bool Chosen>
std::uint16_t WriteLine(const model::MarkovModel& m, const ChoiceTable* table,
                        model::ContextWindow& window, SentenceFlags& flags,
                        RandomState& random, std::span<char> line) {
  using model::RecordIndex;
  assert(line.size() > LineBreakColumn && line.size() <= 0xFFFF);
  const auto limit = static_cast<std::uint16_t>(line.size() - 1);
  const std::span<const model::NodeRecord> successors =
      model::NodeTable(m, model::Levels);
  std::uint16_t pos = 0;
  std::uint32_t choices = 0;
  std::optional<bool> onlySpaces;  // found out once, past the bound
  for (;;) {
    std::copy(window.begin() + 1, window.end(), window.begin());
    RecordIndex node = 0;
    if constexpr (Chosen) {
      node = table->restricted ? UsableList(m, *table, window, random, pos)
                               : ModelList(m, window, random, pos);
    } else {
      node = ModelList(m, window, random, pos);
    }
    // One draw against the cumulative shares, or the table's thresholds;
    // the last successor takes every draw above the last one.
    const std::uint16_t draw = Random(random);
    ++choices;
    if constexpr (Chosen) {
      while (draw >= table->below[node] && successors[node].sibling != 0) {
        node = successors[node].sibling;
      }
    } else {
      while (draw > m.counts.counters[successors[node].link] &&
             successors[node].sibling != 0) {
        node = successors[node].sibling;
      }
    }
    const model::CharCode k = successors[node].code;
    window[model::Levels] = k;
    line[pos] = SentenceChar(k, flags);
    ++pos;
    if (pos >= limit) break;
    if (pos > LineBreakColumn && k == model::SpaceCode) break;
    // Past the bound, the line ends as soon as it holds something that is
    // not a space, or at once when the model has nothing else to write.
    if (choices >= ChoiceBound) {
      if (pos > 1 || line[0] != ' ') break;
      if (!onlySpaces) onlySpaces = OnlySpaces(m);
      if (*onlySpaces || choices >= EmptyLineBound) break;
    }
  }
  if (line[pos - 1] == ' ') --pos;
  line[pos] = 0;
  return pos;
}

}  // namespace

std::uint16_t GenerateLine(const model::MarkovModel& m,
                           model::ContextWindow& window, SentenceFlags& flags,
                           RandomState& random, std::span<char> line) {
  return WriteLine<false>(m, nullptr, window, flags, random, line);
}

std::uint16_t GenerateLine(const model::MarkovModel& m,
                           const ChoiceTable& table,
                           model::ContextWindow& window, SentenceFlags& flags,
                           RandomState& random, std::span<char> line) {
  assert(table.shape == m.nodeCount);
  return WriteLine<true>(m, &table, window, flags, random, line);
}

}  // namespace text
