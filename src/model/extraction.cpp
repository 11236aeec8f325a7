// model/extraction.cpp: building the model from a sample text.
#include "model/extraction.hpp"

#include <algorithm>
#include <cassert>
#include <string_view>

#include "console/console_io.hpp"
#include "console/messages.hpp"
#include "model/normalise.hpp"
#include "model/reduction.hpp"
#include "practice/generator.hpp"

namespace model {

namespace {

constexpr std::string_view DefaultSampleName = "pnt.eng";
// A progress line every this many bytes of the counting phase.
constexpr std::uint16_t ProgressInterval = 4096;

// The sample's bytes, taken from the file a block at a time and always one
// byte ahead, so that the file's last byte is known as such.
constexpr std::size_t SampleBlockSize = 4096;
struct SampleBytes {
  std::array<std::uint8_t, SampleBlockSize> block{};
  std::size_t next = 0;  // the next byte to take
  std::size_t end = 0;   // one past the last byte held
  bool ended = false;    // the file has no more bytes to give
};

// Takes the next byte of the sample into b.  Returns false when the sample
// has ended: the byte just read was the file's last, and is not used.
bool TakeByte(console::FileHandle file, SampleBytes& in, std::uint8_t& b) {
  if (in.end - in.next < 2 && !in.ended) {
    const bool kept = in.next < in.end;
    if (kept) in.block[0] = in.block[in.next];
    in.next = 0;
    in.end = kept ? 1 : 0;
    const std::span<std::uint8_t> room = std::span(in.block).subspan(in.end);
    const std::size_t got = console::ReadBytes(file, room);
    in.end += got;
    in.ended = got < room.size();
  }
  if (in.end - in.next < 2) return false;
  b = in.block[in.next++];
  return true;
}

// The counter of every 5-gram counted so far, by its five codes packed in
// 5 bits each, so that only a 5-gram met for the first time walks the tree:
// an open-addressing table of counter numbers over twice the number of
// counters, which can therefore never fill, beside the key of each counter.
// Slot 0 marks an empty slot (counters are numbered from 1).  Rebuilt by
// every extraction; counters never move while a sample is read.
constexpr std::size_t IndexSlots = 32768;
static_assert(IndexSlots >= 2 * std::size_t{MaxNodes});
constexpr std::uint32_t FiveGramMask = (1u << 25) - 1;
std::array<RecordIndex, IndexSlots> counterIndex;
std::array<std::uint32_t, MaxNodes + 1> counterKeys;

// The slot of key: the one that holds its counter, or the empty one where
// it goes.
std::size_t SlotOf(std::uint32_t key) {
  constexpr std::uint32_t Spread = 0x9E3779B1u;  // Fibonacci hashing
  std::size_t slot = (key * Spread) >> 17;       // the top 15 bits
  while (counterIndex[slot] != 0 && counterKeys[counterIndex[slot]] != key) {
    slot = (slot + 1) % IndexSlots;
  }
  return slot;
}

// The window whose five codes key holds, the oldest in the high bits.
void Unpack(std::uint32_t key, ContextWindow& window) {
  for (std::size_t p = window.size(); p-- > 0; key >>= 5) {
    window[p] = static_cast<CharCode>(key & 31);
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

SampleEnd ReadSample(console::FileHandle file, MarkovModel& m,
                     ContextWindow& window) {
  console::WriteLine(console::msg::Initialising);
  ClearModel(m);
  console::WriteLine(console::msg::Sampling);
  const ByteMap& byteMap = SampleByteMaps();
  bool afterSpace = false;
  SampleBytes in;
  std::uint8_t b = 0;
  for (CharCode& slot : window) {
    CharCode code = NoCode;
    while (code == NoCode) {
      if (!TakeByte(file, in, b)) {
        console::WriteLine(console::msg::SampleTooSmall);
        return SampleEnd::TooSmall;
      }
      code = MapByte(byteMap, b, afterSpace);
    }
    slot = code;
  }
  SampleEnd end = SampleEnd::Ended;
  std::uint16_t progress = 0;  // bytes since the last progress line
  std::uint32_t key = 0;       // the window's codes, 5 bits each
  for (const CharCode code : window) key = key << 5 | code;
  counterIndex.fill(0);
  std::array<std::uint16_t, MaxNodes + 1>& counters = m.counts.counters;
  while (TakeByte(file, in, b)) {
    if (++progress == ProgressInterval) {
      progress = 0;
      console::WriteLine(console::msg::Reading);
    }
    const CharCode code = MapByte(byteMap, b, afterSpace);
    if (code == NoCode) continue;
    // The window moves on in key alone; it is written out only when the
    // tree is walked.
    key = (key << 5 | code) & FiveGramMask;
    const std::size_t slot = SlotOf(key);
    if (counterIndex[slot] == 0) {
      Unpack(key, window);
      const InsertResult inserted = InsertFiveGram(m, window);
      if (inserted.status == InsertStatus::CapacityLimit) {
        console::WriteLine(console::msg::Overflow);
        end = SampleEnd::CapacityLimit;
        break;
      }
      counterIndex[slot] = inserted.counter;
      counterKeys[inserted.counter] = key;
    }
    std::uint16_t& counter = counters[counterIndex[slot]];
    if (counter == MaxCount) {
      Unpack(key, window);
      console::WriteText(console::msg::ReductionReport);
      for (std::size_t p = 0; p < Levels; ++p) {
        console::WriteChar(CodeToChar(window[p]));
      }
      console::WriteNewLine();
      ReduceContext(m, window);
    }
    ++counter;
  }
  Unpack(key, window);
  console::WriteLine(console::msg::Normalising);
  NormaliseModel(m);
  return end;
}

void ExtractSample() {
  console::Text name{};
  console::AskFileName(console::msg::SamplePrompt, DefaultSampleName, name);
  console::FileHandle file = 0;
  if (console::OpenFile(file, name, console::FileMode::Read) != 0) {
    console::WriteNameLine(console::msg::ErrorLead, name,
                           console::msg::NotFound);
    return;
  }
  console::WriteNameLine(console::msg::OpenedLead, name,
                         console::msg::OpenedTail);
  MarkovModel& m = CurrentModel();
  ContextWindow& window = CurrentWindow();
  const SampleEnd end = ReadSample(file, m, window);
  if (end != SampleEnd::TooSmall) {
    console::WriteText(console::msg::ExtractionDone);
    console::WriteNewLine();
    console::WriteNewLine();
  }
  console::CloseFile(file, true);
  if (ModelPresent(m)) {
    static_cast<void>(
        practice::GenerateLine(m, window, practice::CurrentSentenceFlags(),
                               practice::CurrentRandomState(), name));
  }
}

}  // namespace model
