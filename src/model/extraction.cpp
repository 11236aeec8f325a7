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

void WriteLine(std::string_view text) {
  console::WriteText(text);
  console::WriteNewLine();
}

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

// The 5-grams of the sample being read, each with its counter, so that a
// 5-gram seen before costs one probe here instead of four list walks.
// Records never move while a sample is read, so an entry stays right until
// the next sample empties the index.  Open addressing, linear probing.
constexpr std::size_t GramSlots = 16384;  // a power of two above MaxNodes
constexpr int GramSlotBits = 14;
static_assert(GramSlots == std::size_t{1} << GramSlotBits &&
                  GramSlots > MaxNodes,
              "the index never fills: there are at most MaxNodes 5-grams");
constexpr int CodeBits = 5;  // CodeCount < 32

struct GramSlot {
  std::uint32_t gram = 0;  // the five codes, 5 bits each, oldest highest;
                           // 0 = free
  RecordIndex counter = 0;
};
std::array<GramSlot, GramSlots> gramIndex;

std::uint32_t GramOf(const ContextWindow& window) {
  std::uint32_t gram = 0;
  for (const CharCode code : window) gram = (gram << CodeBits) | code;
  return gram;
}

// The slot of gram, or the free slot where it belongs.
GramSlot& FindGram(std::uint32_t gram) {
  constexpr std::uint32_t Spread = 2654435769u;  // 2^32 / golden ratio
  std::size_t slot = (gram * Spread) >> (32 - GramSlotBits);
  while (gramIndex[slot].gram != 0 && gramIndex[slot].gram != gram) {
    slot = (slot + 1) & (GramSlots - 1);
  }
  return gramIndex[slot];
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
  WriteLine(console::msg::Initialising);
  ClearModel(m);
  gramIndex.fill(GramSlot{});
  WriteLine(console::msg::Sampling);
  bool afterSpace = false;
  SampleBytes in;
  std::uint8_t b = 0;
  for (CharCode& slot : window) {
    std::optional<CharCode> code;
    while (!code) {
      if (!TakeByte(file, in, b)) {
        WriteLine(console::msg::SampleTooSmall);
        return SampleEnd::TooSmall;
      }
      code = MapSampleByte(b, afterSpace);
    }
    slot = *code;
  }
  SampleEnd end = SampleEnd::Ended;
  std::uint16_t progress = 0;  // bytes since the last progress line
  std::array<std::uint16_t, MaxNodes + 1>& counters = m.counts.counters;
  while (TakeByte(file, in, b)) {
    if (++progress == ProgressInterval) {
      progress = 0;
      WriteLine(console::msg::Reading);
    }
    const std::optional<CharCode> code = MapSampleByte(b, afterSpace);
    if (!code) continue;
    std::copy(window.begin() + 1, window.end(), window.begin());
    window[Levels] = *code;
    const std::uint32_t gram = GramOf(window);
    GramSlot& slot = FindGram(gram);
    if (slot.gram == 0) {
      const InsertResult inserted = InsertFiveGram(m, window);
      if (inserted.status == InsertStatus::CapacityLimit) {
        WriteLine(console::msg::Overflow);
        end = SampleEnd::CapacityLimit;
        break;
      }
      slot = {gram, inserted.counter};
    }
    std::uint16_t& counter = counters[slot.counter];
    if (counter == MaxCount) {
      console::WriteText(console::msg::ReductionReport);
      for (std::size_t p = 0; p < Levels; ++p)
        console::WriteChar(CodeToChar(window[p]));
      console::WriteNewLine();
      ReduceContext(m, window);
    }
    ++counter;
  }
  WriteLine(console::msg::Normalising);
  NormaliseModel(m);
  return end;
}

void ExtractSample() {
  console::Text name{};
  console::WriteText(console::msg::SamplePrompt);
  console::ReadLine(name);
  if (name[0] == 0) {
    std::copy(DefaultSampleName.begin(), DefaultSampleName.end(), name.begin());
  }
  console::WriteNewLine();
  console::FileHandle file = 0;
  if (console::OpenFile(file, name, console::FileMode::Read) != 0) {
    console::WriteText(console::msg::ErrorLead);
    console::WriteText(name);
    WriteLine(console::msg::NotFound);
    return;
  }
  console::WriteText(console::msg::OpenedLead);
  console::WriteText(name);
  WriteLine(console::msg::OpenedTail);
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
