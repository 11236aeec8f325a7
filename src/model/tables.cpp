// model/tables.cpp: the model's alphabet and its fixed record tables.
#include "model/tables.hpp"

#include <bitset>
#include <cstdlib>

namespace model {

namespace {

MarkovModel* theModel = nullptr;  // reserved once by CreateModelTables
ContextWindow theWindow{};        // all five positions 0 at start-up

#ifdef TRAINER_TESTING
bool failNextAllocation = false;
#endif

constexpr std::uint8_t Space = ' ';
constexpr std::uint8_t Period = '.';
constexpr std::uint8_t Apostrophe = '\'';

}  // namespace

bool CreateModelTables() {
#ifdef TRAINER_TESTING
  if (failNextAllocation || std::getenv("PNT_TESTING_FAIL_ALLOCATION")) {
    failNextAllocation = false;
    return false;
  }
#endif
  // calloc, not new: the tables come as untouched zero pages, and take real
  // memory only as a model fills them.  MarkovModel is an aggregate of
  // integers, so calloc's zero bytes are a model that is all 0.
  if (theModel == nullptr) {
    theModel = static_cast<MarkovModel*>(std::calloc(1, sizeof(MarkovModel)));
  }
  if (theModel == nullptr) return false;
  theModel->nodeCount.fill(0);
  theWindow.fill(NoCode);
  return true;
}

MarkovModel& CurrentModel() { return *theModel; }
ContextWindow& CurrentWindow() { return theWindow; }

void ClearCounts(CountTable& counts) {
  counts.used = 0;
  counts.counters.fill(0);
}

void ClearModel(MarkovModel& m) {
  ClearCounts(m.counts);
  m.rootTable.fill(0);
  m.nodeCount.fill(0);
  m.level1.fill(NodeRecord{});
  for (auto& table : m.deeper) table.fill(NodeRecord{});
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
    return static_cast<CharCode>(b - 'A' + 1);
  }
  if (b >= 'a' && b <= 'z') {
    afterSpace = false;
    return static_cast<CharCode>(b - 'a' + 1);
  }
  if (afterSpace) return std::nullopt;
  afterSpace = true;
  return SpaceCode;
}

namespace {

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
  return true;
}

#ifdef TRAINER_TESTING
void FailNextTableAllocation() { failNextAllocation = true; }
#endif

}  // namespace model
