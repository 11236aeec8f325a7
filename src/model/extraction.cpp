// model/extraction.cpp: building the model from a sample text.
#include "model/extraction.hpp"

#include <algorithm>
#include <cassert>
#include <tuple>

#include "model/reduction.hpp"

namespace model {

namespace {

// True when the next bytes must come from the file first: fewer than two
// are held (a byte is known not to be the file's last only when another
// follows it), and the file has more.
bool NeedsBlock(const SampleBytes& in) {
  return in.end - in.next < 2 && !in.ended;
}

// Reads the next block of the sample from the file, after the byte still
// held.
void ReadBlock(console::File& file, SampleBytes& in) {
  const bool kept = in.next < in.end;
  if (kept) in.block[0] = in.block[in.next];
  in.next = 0;
  in.end = kept ? 1 : 0;
  const std::span<std::uint8_t> room = std::span(in.block).subspan(in.end);
  const std::size_t got = console::ReadBytes(file, room);
  in.end += got;
  in.ended = got < room.size();
}

// Takes the next byte of the sample into b, once no block is needed.
// Returns false when the sample has ended: the byte left is the file's
// last, and is not used.
bool TakeByte(SampleBytes& in, std::uint8_t& b) {
  assert(!NeedsBlock(in));
  if (in.end - in.next < 2) return false;
  b = in.block[in.next++];
  return true;
}

// The 5-gram packed in a key: its codes and no more.
constexpr std::uint32_t FiveGramMask =
    (std::uint32_t{1} << (CodeBits * std::tuple_size_v<ContextWindow>)) - 1;

// The slot of key: the one that holds its counter, or the empty one where
// it goes.
std::size_t SlotOf(const CounterIndex& index, std::uint32_t key) {
  std::size_t slot = HashSlot(key, CounterSlotBits);
  while (index.slots[slot] != 0 && index.keys[index.slots[slot]] != key) {
    slot = (slot + 1) % CounterSlots;
  }
  return slot;
}

// The window whose five codes key holds.
void Unpack(std::uint32_t key, ContextWindow& window) {
  for (std::size_t p = 0; p < window.size(); ++p) {
    window[p] = PackedCode(key, window.size() - 1 - p);
  }
}

// MapSampleByte as a table, by afterSpace and byte: the code (0 for a
// dropped byte) and the next afterSpace.  Filled from MapSampleByte itself.
struct Mapped {
  CharCode code;
  bool afterSpace;
};
using ByteMap = std::array<std::array<Mapped, 256>, 2>;

const ByteMap& SampleByteMaps() {
  static const ByteMap map = [] {
    ByteMap table{};
    for (std::size_t state = 0; state < 2; ++state) {
      for (std::size_t b = 0; b < 256; ++b) {
        bool afterSpace = state != 0;
        const std::optional<CharCode> code =
            MapSampleByte(static_cast<std::uint8_t>(b), afterSpace);
        table[state][b] = Mapped{code.value_or(NoCode), afterSpace};
      }
    }
    return table;
  }();
  return map;
}

// The code of sample byte b, NoCode when it is dropped; moves afterSpace on.
CharCode MapByte(const ByteMap& byteMap, std::uint8_t b, bool& afterSpace) {
  const Mapped mapped = byteMap[afterSpace][b];
  afterSpace = mapped.afterSpace;
  return mapped.code;
}

// Hands out the next record of level (1..4), or 0 when the level is full.
RecordIndex NewRecord(MarkovModel& m, std::size_t level) {
  if (m.nodeCount[level] >= Capacity(level)) return 0;
  return ++m.nodeCount[level];
}

}  // namespace

InsertResult InsertFiveGram(MarkovModel& m, const ContextWindow& window) {
  constexpr InsertResult Limit{InsertStatus::CapacityLimit, 0};
  RecordIndex node = m.rootTable[window[0]];
  if (node == 0) {
    node = NewRecord(m, 1);
    if (node == 0) return Limit;
    m.rootTable[window[0]] = node;
  }
  for (std::size_t level = 1; level <= Levels; ++level) {
    assert(node != 0);
    const std::span<NodeRecord> table = NodeTable(m, level);
    if (table[node].code != NoCode) {
      RecordIndex last = 0;
      const std::optional<RecordIndex> found =
          FindInList(m, level, node, window[level], last);
      if (found) {
        node = table[*found].link;
        continue;
      }
      node = NewRecord(m, level);
      if (node == 0) return Limit;
      table[last].sibling = node;
    }
    NodeRecord& added = table[node];
    added.code = window[level];
    if (level == Levels) {
      added.link = ++m.counts.used;
    } else {
      added.link = NewRecord(m, level + 1);
      if (added.link == 0) return Limit;
    }
    node = added.link;
  }
  return {InsertStatus::Counted, node};
}

SampleStep ReadSample(SampleReading& r, console::File& file, MarkovModel& m,
                      ContextWindow& window) {
  assert(r.index.value != nullptr);
  CounterIndex& index = *r.index.value;
  const ByteMap& byteMap = SampleByteMaps();
  std::uint8_t b = 0;
  if (r.primedCodes < window.size()) {
    while (r.primedCodes < window.size()) {
      if (NeedsBlock(r.in)) {
        ReadBlock(file, r.in);
        return SampleStep::BlockRead;
      }
      if (!TakeByte(r.in, b)) return SampleStep::TooSmall;
      const CharCode code = MapByte(byteMap, b, r.afterSpace);
      if (code != NoCode) window[r.primedCodes++] = code;
    }
    r.key = PackCodes(window);
  }
  std::array<std::uint16_t, MaxNodes + 1>& counters = m.counts.counters;
  for (;;) {
    if (r.holding) {
      b = r.held;
      r.holding = false;
    } else {
      if (NeedsBlock(r.in)) {
        ReadBlock(file, r.in);
        return SampleStep::BlockRead;
      }
      if (!TakeByte(r.in, b)) break;
      if (++r.progress == ProgressInterval) {
        // The progress comes before the byte is counted.
        r.progress = 0;
        r.held = b;
        r.holding = true;
        return SampleStep::Reading;
      }
    }
    const CharCode code = MapByte(byteMap, b, r.afterSpace);
    if (code == NoCode) continue;
    // The window moves on in key alone; it is written out only when the
    // tree is walked.
    r.key = PushCode(r.key, code) & FiveGramMask;
    const std::size_t slot = SlotOf(index, r.key);
    if (index.slots[slot] == 0) {
      Unpack(r.key, window);
      const InsertResult inserted = InsertFiveGram(m, window);
      if (inserted.status == InsertStatus::CapacityLimit) {
        return SampleStep::CapacityLimit;
      }
      index.slots[slot] = inserted.counter;
      index.keys[inserted.counter] = r.key;
    }
    std::uint16_t& counter = counters[index.slots[slot]];
    if (counter == MaxCount) {
      Unpack(r.key, window);
      if (ReduceContext(m, window) == ReduceStatus::NoPath) {
        return SampleStep::ReductionFailed;
      }
      ++counter;
      return SampleStep::Reduced;
    }
    ++counter;
  }
  Unpack(r.key, window);
  return SampleStep::Ended;
}

}  // namespace model
