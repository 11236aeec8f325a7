// model/normalise.cpp: raw successor counts into sorted cumulative shares.
#include "model/normalise.hpp"

#include <algorithm>
#include <cassert>
#include <utility>

namespace model {

namespace {

// The level-4 records of one context, positions 1..29 (0 unused): a context
// has at most one successor per code.
using SortList = std::array<RecordIndex, CodeCount + 1>;

// Sorts positions lo..hi (lo <= hi) of list by their counters, largest
// first, by moving (code, counter) pairs between the records.  The partition
// below fixes the order in which equal counts end up, and with it the model
// file and the generated text, so it must stay exactly as it is.
void SortChildren(MarkovModel& m, const SortList& list, int lo, int hi) {
  if (lo == hi) return;
  const std::span<NodeRecord> successors = NodeTable(m, Levels);
  const auto key = [&](int p) -> std::uint16_t& {
    return m.counts
        .counters[successors[list[static_cast<std::size_t>(p)]].link];
  };
  std::uint32_t low = key(lo);
  std::uint32_t high = low;
  for (int p = lo + 1; p <= hi; ++p) {
    low = std::min<std::uint32_t>(low, key(p));
    high = std::max<std::uint32_t>(high, key(p));
  }
  const std::uint32_t pivot = (low + high) / 2;
  int i = lo;
  int j = hi;
  for (;;) {
    while (i <= j && key(i) > pivot) ++i;
    while (i <= j && key(j) <= pivot) --j;
    if (i > j) break;
    std::swap(successors[list[static_cast<std::size_t>(i)]].code,
              successors[list[static_cast<std::size_t>(j)]].code);
    std::swap(key(i), key(j));
    ++i;
    --j;
  }
  if (i <= hi && j >= lo) {
    SortChildren(m, list, lo, j);
    SortChildren(m, list, i, hi);
  }
}

}  // namespace

void NormaliseModel(MarkovModel& m) {
  const std::span<const NodeRecord> contexts = NodeTable(m, ContextLevel);
  const std::span<const NodeRecord> successors = NodeTable(m, Levels);
  std::array<std::uint16_t, MaxNodes + 1>& counters = m.counts.counters;
  SortList list{};
  for (RecordIndex k = 1; k <= MaxNodes && contexts[k].link != 0; ++k) {
    int n = 0;
    std::uint32_t total = 0;
    for (RecordIndex r = contexts[k].link; r != 0; r = successors[r].sibling) {
      assert(n < CodeCount);
      list[static_cast<std::size_t>(++n)] = r;
      total += counters[successors[r].link];
    }
    assert(total != 0);
    if (n > 1) SortChildren(m, list, 1, n);
    std::uint16_t runningSum = 0;  // ends at most ShareScale
    for (int p = 1; p <= n; ++p) {
      std::uint16_t& counter =
          counters[successors[list[static_cast<std::size_t>(p)]].link];
      runningSum = static_cast<std::uint16_t>(
          runningSum + std::uint32_t{counter} * ShareScale / total);
      counter = runningSum;
    }
  }
  BuildContextIndex(m);
}

}  // namespace model
