// model/tables.hpp: the model's alphabet and its fixed record tables.
//
// A fourth-order Markov model kept as a four-level tree.  RootTable[c0] heads
// a level-1 list of the c1 seen after c0; each record links to its child list
// one level down, and a level-4 record (a successor c4 of the context
// c0 c1 c2 c3) links to its counter.  All storage is reserved once, at fixed
// capacity, and addressed by 16-bit indices from 1; 0 always means none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "console/memory.hpp"

namespace model {

// 1..26 the letters a..z (case folded), 27 space, 28 apostrophe, 29 period.
using CharCode = std::uint8_t;
inline constexpr CharCode NoCode = 0;
inline constexpr CharCode LetterACode = 1;  // the code of 'a'; 'z' is 26
inline constexpr CharCode SpaceCode = 27;
inline constexpr CharCode ApostropheCode = 28;
inline constexpr CharCode PeriodCode = 29;
inline constexpr CharCode CodeCount = 29;

using RecordIndex = std::uint16_t;  // 1..capacity of its table; 0 = none
// Capacity of levels 2 to 4 and of the counters.
inline constexpr RecordIndex MaxNodes = 13000;
// One level-1 record per (c0, c1) pair at most, so level 1 never fills.
inline constexpr RecordIndex Level1Capacity = CodeCount * CodeCount;
inline constexpr std::size_t Levels = 4;  // levels are numbered 1..Levels
// The level whose records end a four-code context (c0 c1 c2 c3): each
// holds, as its link, the list of that context's successors at Levels.
inline constexpr std::size_t ContextLevel = Levels - 1;
static_assert(MaxNodes < 0xFFFF, "indices must fit in 16 bits");

struct NodeRecord {
  CharCode code = NoCode;   // 0 = not yet used
  RecordIndex sibling = 0;  // next record of the same list; 0 = last
  RecordIndex link = 0;     // levels 1-3: first child record; level 4: counter
};

// The counters, one per level-4 record in use.  While a sample is read a
// counter is a count (1..65535); after normalisation, the cumulative share
// (0..32767) of its context up to and including its successor.
struct CountTable {
  std::uint16_t used = 0;  // counters handed out, 0..MaxNodes
  std::array<std::uint16_t, MaxNodes + 1> counters{};  // [0] unused
};

// Codes packed into one integer, CodeBits each, the oldest in the high
// bits: a 5-gram is a key of 25 bits, a context's first three codes one of
// 15.
inline constexpr unsigned CodeBits = 5;
inline constexpr std::uint32_t CodeMask = (1u << CodeBits) - 1;
static_assert(CodeCount <= CodeMask, "a code fits in CodeBits");

// packed with code added as its newest code.
[[nodiscard]] constexpr std::uint32_t PushCode(std::uint32_t packed,
                                               CharCode code) {
  return packed << CodeBits | code;
}
// The codes of codes packed, oldest first.
[[nodiscard]] constexpr std::uint32_t PackCodes(
    std::span<const CharCode> codes) {
  std::uint32_t packed = 0;
  for (const CharCode code : codes) packed = PushCode(packed, code);
  return packed;
}
// The code that stands olderBy places before the newest in packed.
[[nodiscard]] constexpr CharCode PackedCode(std::uint32_t packed,
                                            std::size_t olderBy) {
  return static_cast<CharCode>(packed >> (CodeBits * olderBy) & CodeMask);
}

// The home slot of key in a hash table of 2^slotBits slots: the top
// slotBits bits of key times 2^32 divided by the golden ratio (Fibonacci
// hashing), which spreads keys that differ only in their low bits.
inline constexpr std::uint32_t GoldenRatioMultiplier = 0x9E3779B1u;
[[nodiscard]] constexpr std::size_t HashSlot(std::uint32_t key,
                                             unsigned slotBits) {
  return (key * GoldenRatioMultiplier) >> (32 - slotBits);
}

// Finds the level-3 record of a context c0 c1 c2 c3 without walking the
// lists, for the generator.  Open addressing with linear probing; a slot
// holds c0 c1 c2 packed above the record's index, and the record's own code
// is c3; 0 is a free slot.  Derived from levels 1-3 and the root table:
// built when a model is made or loaded, empty otherwise.  An empty index,
// or one that lacks a context, only makes the generator walk; what it holds
// must always be true of the tree.
inline constexpr unsigned ContextSlotBits = 14;  // a record index fits too
inline constexpr std::size_t ContextSlots = std::size_t{1} << ContextSlotBits;
inline constexpr std::size_t PrefixCodes = 3;  // the codes a slot holds
static_assert(MaxNodes < ContextSlots, "every level-3 record has a slot");
static_assert(ContextSlotBits + PrefixCodes * CodeBits <= 32,
              "a slot fits in 32 bits");
struct ContextIndex {
  bool built = false;  // false: empty, whatever the slots hold
  std::array<std::uint32_t, ContextSlots> slots{};
};

// A slot of the context index, and its two parts.
[[nodiscard]] constexpr std::uint32_t ContextSlot(std::uint32_t prefix,
                                                  RecordIndex record) {
  return prefix << ContextSlotBits | record;
}
[[nodiscard]] constexpr std::uint32_t SlotPrefix(std::uint32_t slot) {
  return slot >> ContextSlotBits;
}
[[nodiscard]] constexpr RecordIndex SlotRecord(std::uint32_t slot) {
  return static_cast<RecordIndex>(slot & ((1u << ContextSlotBits) - 1));
}

struct MarkovModel {
  std::array<RecordIndex, CodeCount + 1> rootTable{};  // [0] unused
  std::array<RecordIndex, Levels + 1> nodeCount{};     // [0] unused
  std::array<NodeRecord, Level1Capacity + 1> level1{};
  std::array<std::array<NodeRecord, MaxNodes + 1>, Levels - 1> deeper{};
  CountTable counts;
  ContextIndex contextIndex;
};

// The five most recent codes, oldest first: [0..3] a context, [4] the code
// that followed it.
using ContextWindow = std::array<CharCode, 5>;

// Records of level 1..4; index 0 is never a record.
[[nodiscard]] inline std::span<NodeRecord> NodeTable(MarkovModel& m,
                                                     std::size_t level) {
  return level == 1 ? std::span<NodeRecord>(m.level1)
                    : std::span<NodeRecord>(m.deeper[level - 2]);
}
[[nodiscard]] inline std::span<const NodeRecord> NodeTable(const MarkovModel& m,
                                                           std::size_t level) {
  return level == 1 ? std::span<const NodeRecord>(m.level1)
                    : std::span<const NodeRecord>(m.deeper[level - 2]);
}
[[nodiscard]] constexpr RecordIndex Capacity(std::size_t level) {
  return level == 1 ? Level1Capacity : MaxNodes;
}

// Model tables of their own, all zero (no model present), taking memory only
// as a model fills them; given back when they go.
using ModelTables = console::Zeroed<MarkovModel>;
// Reserves model tables; none (value nullptr) when memory runs out.
[[nodiscard]] ModelTables CreateModelTables();

// Empties the model: every count, root entry, record and counter to 0, and
// the context index.  Relies on what CheckInvariants holds: records past a
// level's count are zero.
void ClearModel(MarkovModel& m);
// True when level 1 holds a record.
[[nodiscard]] inline bool ModelPresent(const MarkovModel& m) {
  return m.nodeCount[1] != 0;
}

// The lower-case ASCII character of a code 1..29.
[[nodiscard]] constexpr char CodeToChar(CharCode code) {
  switch (code) {
  case SpaceCode: return ' ';
  case ApostropheCode: return '\'';
  case PeriodCode: return '.';
  default: return static_cast<char>('a' + (code - LetterACode));
  }
}

// Maps one sample byte to a code, or drops it (nullopt).  Runs of separators
// become one space; afterSpace carries that state from byte to byte and is
// false at the start of a sample.
[[nodiscard]] std::optional<CharCode> MapSampleByte(std::uint8_t b,
                                                    bool& afterSpace);

// Walks the level list that starts at first for code.  Returns the record
// found, or nullopt with last set to the list's final record.  first must be
// a record (not 0).
// Inline: the extraction and the generator spend most of their time here.
[[nodiscard]] inline std::optional<RecordIndex> FindInList(const MarkovModel& m,
                                                           std::size_t level,
                                                           RecordIndex first,
                                                           CharCode code,
                                                           RecordIndex& last) {
  const std::span<const NodeRecord> table = NodeTable(m, level);
  RecordIndex n = first;
  while (true) {
    const NodeRecord& r = table[n];
    if (r.code == code) return n;
    if (r.sibling == 0) {
      last = n;
      return std::nullopt;
    }
    n = r.sibling;
  }
}

// Calls visit(prefix, record) for every level-3 record, a context c0 c1 c2
// c3: prefix holds c0 c1 c2 packed, and the record's own code is c3.  The
// tree must keep the rules of CheckInvariants.
template <typename Visit>
void ForEachContext(const MarkovModel& m, Visit&& visit) {
  const std::span<const NodeRecord> level1 = NodeTable(m, 1);
  const std::span<const NodeRecord> level2 = NodeTable(m, 2);
  const std::span<const NodeRecord> level3 = NodeTable(m, ContextLevel);
  for (std::uint32_t c0 = 1; c0 <= CodeCount; ++c0) {
    for (RecordIndex n1 = m.rootTable[c0]; n1 != 0; n1 = level1[n1].sibling) {
      for (RecordIndex n2 = level1[n1].link; n2 != 0; n2 = level2[n2].sibling) {
        const std::array<CharCode, PrefixCodes> codes = {
            static_cast<CharCode>(c0), level1[n1].code, level2[n2].code};
        const std::uint32_t prefix = PackCodes(codes);
        for (RecordIndex n3 = level2[n2].link; n3 != 0;
             n3 = level3[n3].sibling) {
          visit(prefix, n3);
        }
      }
    }
  }
}

// Fills the context index with every context of levels 1-3.  The tree must
// keep the rules of CheckInvariants.
void BuildContextIndex(MarkovModel& m);

// The level-3 record of the context window[0..3] when the index holds it;
// 0 when it does not (or is empty).
[[nodiscard]] inline RecordIndex FindIndexedContext(
    const MarkovModel& m, const ContextWindow& window) {
  if (!m.contextIndex.built) return 0;
  const std::uint32_t prefix = PackCodes(std::span(window).first(PrefixCodes));
  const CharCode last = window[PrefixCodes];
  const std::span<const NodeRecord> contexts = NodeTable(m, ContextLevel);
  for (std::size_t s = HashSlot(PushCode(prefix, last), ContextSlotBits);;
       s = (s + 1) % ContextSlots) {
    const std::uint32_t slot = m.contextIndex.slots[s];
    if (slot == 0) return 0;
    const RecordIndex r = SlotRecord(slot);
    if (SlotPrefix(slot) == prefix && contexts[r].code == last) return r;
  }
}

// The level-3 record of the context window[0..3], from the index when it
// holds it, else by walking the lists from the root; 0 when the tree does
// not hold the context.  Draws nothing, unlike the generator's walk.
[[nodiscard]] RecordIndex FindContext(const MarkovModel& m,
                                      const ContextWindow& window);

// True when the model keeps every rule of its tables: counts within
// capacity, indices in range, distinct codes along each list, no cycles,
// level-4 links distinct within 1..used, unused records all zero, and each
// context the index holds found at that record by a walk of the tree.
[[nodiscard]] bool CheckInvariants(const MarkovModel& m);

// Test builds only.
#ifdef TRAINER_TESTING
// Makes the next CreateModelTables fail as if memory had run out.
void FailNextTableAllocation();
#endif

}  // namespace model
