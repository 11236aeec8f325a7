// model/tables.cpp: the model's alphabet and its fixed record tables.
#include "model/tables.hpp"

#include <bitset>
#include <cstdlib>

namespace model {

namespace {

#ifdef TRAINER_TESTING
bool failNextAllocation = false;
#endif

constexpr std::uint8_t Space = ' ';
constexpr std::uint8_t Period = '.';
constexpr std::uint8_t Apostrophe = '\'';

}  // namespace

ModelTables CreateModelTables() {
#ifdef TRAINER_TESTING
  if (failNextAllocation || std::getenv("PNT_TESTING_FAIL_ALLOCATION")) {
    failNextAllocation = false;
    return {};
  }
#endif
  return console::TakeZeroed<MarkovModel>();
}

void ClearModel(MarkovModel& m) {
  m.counts.used = 0;
  m.counts.counters.fill(0);
  m.rootTable.fill(0);
  // Records past a level's count are zero already: only those in use are
  // written, so a table takes no more memory than its largest model did.
  for (std::size_t level = 1; level <= Levels; ++level) {
    const std::span<NodeRecord> table = NodeTable(m, level);
    std::fill_n(table.begin() + 1, m.nodeCount[level], NodeRecord{});
  }
  m.nodeCount.fill(0);
  m.contextIndex.built = false;
}

void BuildContextIndex(MarkovModel& m) {
  ContextIndex& index = m.contextIndex;
  index.slots.fill(0);
  const std::span<const NodeRecord> level3 = NodeTable(m, ContextLevel);
  ForEachContext(m, [&](std::uint32_t prefix, RecordIndex n3) {
    std::size_t s =
        HashSlot(PushCode(prefix, level3[n3].code), ContextSlotBits);
    while (index.slots[s] != 0) s = (s + 1) % ContextSlots;
    index.slots[s] = ContextSlot(prefix, n3);
  });
  index.built = true;
}

std::optional<CharCode> MapSampleByte(std::uint8_t b, bool& afterSpace) {
  if (b == Space && !afterSpace) {
    afterSpace = true;
    return SpaceCode;
  }
  if (b == Period && !afterSpace) return PeriodCode;
  if (b == Apostrophe) {
    afterSpace = false;
    return ApostropheCode;
  }
  if (b >= 'A' && b <= 'Z') {
    afterSpace = false;
    return static_cast<CharCode>(b - 'A' + LetterACode);
  }
  if (b >= 'a' && b <= 'z') {
    afterSpace = false;
    return static_cast<CharCode>(b - 'a' + LetterACode);
  }
  if (afterSpace) return std::nullopt;
  afterSpace = true;
  return SpaceCode;
}

namespace {

// The level-3 record of the context codes[0..3], walked down from the root;
// 0 when the tree does not hold it.  codes[0] must be 1..CodeCount.
RecordIndex WalkToContext(const MarkovModel& m,
                          std::span<const CharCode, Levels> codes) {
  RecordIndex node = m.rootTable[codes[0]];
  for (std::size_t level = 1; level < Levels; ++level) {
    RecordIndex last = 0;
    if (node == 0) return 0;
    const std::optional<RecordIndex> found =
        FindInList(m, level, node, codes[level], last);
    if (!found) return 0;
    if (level == 3) return *found;
    node = NodeTable(m, level)[*found].link;
  }
  return 0;
}

}  // namespace

RecordIndex FindContext(const MarkovModel& m, const ContextWindow& window) {
  const RecordIndex indexed = FindIndexedContext(m, window);
  if (indexed != 0) return indexed;
  if (window[0] == NoCode || window[0] > CodeCount) return 0;
  return WalkToContext(m, std::span(window).first<Levels>());
}

namespace {

// True when walking the codes of the index slot from the root ends at the
// level-3 record the slot names.
bool SlotAgrees(const MarkovModel& m, std::uint32_t slot) {
  const RecordIndex r = SlotRecord(slot);
  if (r == 0 || r > m.nodeCount[ContextLevel]) return false;
  const std::uint32_t prefix = SlotPrefix(slot);
  const std::array<CharCode, Levels> codes = {
      PackedCode(prefix, 2), PackedCode(prefix, 1), PackedCode(prefix, 0),
      NodeTable(m, ContextLevel)[r].code};
  if (codes[0] == NoCode || codes[0] > CodeCount ||
      prefix >> (PrefixCodes * CodeBits) != 0) {
    return false;
  }
  return WalkToContext(m, codes) == r;
}

// Marks every record of the list at first (and, through the links, of the
// lists below it) as reached.  False when a record is reached twice (a cycle
// or a shared list), an index is out of range, or a list repeats a code.
bool WalkList(const MarkovModel& m, std::size_t level, RecordIndex first,
              std::array<std::bitset<MaxNodes + 1>, Levels + 1>& reached) {
  const std::span<const NodeRecord> table = NodeTable(m, level);
  std::bitset<CodeCount + 1> codesSeen;
  for (RecordIndex n = first; n != 0; n = table[n].sibling) {
    if (n > m.nodeCount[level] || reached[level][n]) return false;
    reached[level][n] = true;
    const NodeRecord& r = table[n];
    if (r.code == NoCode || r.code > CodeCount || codesSeen[r.code]) {
      return false;
    }
    codesSeen[r.code] = true;
    if (level == Levels) {
      if (r.link == 0 || r.link > m.counts.used) return false;
    } else if (r.link != 0 && !WalkList(m, level + 1, r.link, reached)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool CheckInvariants(const MarkovModel& m) {
  for (std::size_t level = 1; level <= Levels; ++level) {
    if (m.nodeCount[level] > Capacity(level)) return false;
  }
  if (m.counts.used > m.nodeCount[Levels]) return false;

  std::array<std::bitset<MaxNodes + 1>, Levels + 1> reached;
  for (CharCode c = 1; c <= CodeCount; ++c) {
    const RecordIndex first = m.rootTable[c];
    if (first != 0 && !WalkList(m, 1, first, reached)) return false;
  }
  for (std::size_t level = 1; level <= Levels; ++level) {
    const std::span<const NodeRecord> table = NodeTable(m, level);
    for (RecordIndex n = 1; n <= Capacity(level); ++n) {
      const bool inUse = n <= m.nodeCount[level];
      if (inUse != reached[level][n]) return false;
      if (!inUse &&
          (table[n].code != 0 || table[n].sibling != 0 || table[n].link != 0)) {
        return false;
      }
    }
  }
  // Each counter belongs to exactly one level-4 record.
  std::bitset<MaxNodes + 1> countersSeen;
  for (RecordIndex n = 1; n <= m.nodeCount[Levels]; ++n) {
    const RecordIndex link = NodeTable(m, Levels)[n].link;
    if (countersSeen[link]) return false;
    countersSeen[link] = true;
  }
  if (m.contextIndex.built) {
    for (const std::uint32_t slot : m.contextIndex.slots) {
      if (slot != 0 && !SlotAgrees(m, slot)) return false;
    }
  }
  return true;
}

#ifdef TRAINER_TESTING
void FailNextTableAllocation() { failNextAllocation = true; }
#endif

}  // namespace model
