// model/extraction.hpp: building the model from a sample text.
//
// Every byte of a sample is mapped to a code or dropped; each new code slides
// the context window, and the 5-gram it completes is found or added in the
// tree and counted.  Reading stops early when a table is full, and what was
// counted stays usable.  Memory does not grow with the sample.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/files.hpp"
#include "console/memory.hpp"
#include "model/tables.hpp"

namespace model {

// The largest raw count; one more occurrence first halves the context.
inline constexpr std::uint16_t MaxCount = 0xFFFF;

enum class InsertStatus : std::uint8_t {
  Counted,        // counter names the 5-gram's counter
  CapacityLimit,  // a level 2..4 would need a record beyond its capacity
};
struct InsertResult {
  InsertStatus status = InsertStatus::Counted;
  RecordIndex counter = 0;  // 1..used when Counted; a new counter holds 0
};

// Finds the path of the 5-gram window[0..4], adding the records it lacks at
// the tails of their lists, and returns its counter.  At the capacity limit
// the path may be left half-made: its last record with its code set and
// link 0.  Leaves the counters alone.
[[nodiscard]] InsertResult InsertFiveGram(MarkovModel& m,
                                          const ContextWindow& window);

// What the reading of a sample comes to, step by step.
enum class [[nodiscard]] SampleStep : std::uint8_t{
    BlockRead,        // a block of the file was read: a moment to show that
                      // work goes on, however slow the file or useless its
                      // bytes
    Reading,          // another 4096 bytes are being counted: progress to show
    Reduced,          // a full counter halved its context, window[0..3]
    ReductionFailed,  // a full counter's context has no path: the tree is
                      // broken
    TooSmall,         // the sample ended before five codes: the model is empty
    Ended,            // the whole sample was counted
    CapacityLimit,    // reading stopped at a full table
};
// True for the steps after which ReadSample has nothing more to do.
[[nodiscard]] constexpr bool SampleDone(SampleStep step) {
  return step != SampleStep::BlockRead && step != SampleStep::Reading &&
         step != SampleStep::Reduced;
}

// A progress step every this many bytes of the counting phase.
inline constexpr std::uint16_t ProgressInterval = 4096;

// The sample's bytes, taken from the file a block at a time and always one
// byte ahead, so that the file's last byte is known as such.
inline constexpr std::size_t SampleBlockSize = 4096;
struct SampleBytes {
  std::array<std::uint8_t, SampleBlockSize> block{};
  std::size_t next = 0;  // the next byte to take
  std::size_t end = 0;   // one past the last byte held
  bool ended = false;    // the file has no more bytes to give
};

// The counter of every 5-gram counted so far, by its packed codes, so that
// only a 5-gram met for the first time walks the tree: an open-addressing
// table of counter numbers with more slots than there are counters, which
// can therefore never fill, beside the key of each counter.  Slot 0 marks an
// empty slot (counters are numbered from 1).  Every slot's page is touched
// while a sample is read, so the table is kept to the least power of two.
inline constexpr unsigned CounterSlotBits = 14;
inline constexpr std::size_t CounterSlots = std::size_t{1} << CounterSlotBits;
static_assert(CounterSlots > std::size_t{MaxNodes});
static_assert(CounterSlots / 2 <= std::size_t{MaxNodes});
struct CounterIndex {
  std::array<RecordIndex, CounterSlots> slots;
  std::array<std::uint32_t, MaxNodes + 1> keys;
};

// One reading of a sample, from its first byte to its end.  Its counter
// index is taken from the system for the reading alone.
struct SampleReading {
  SampleBytes in;
  bool afterSpace = false;       // MapSampleByte's state
  std::uint8_t primedCodes = 0;  // of the first five codes, those in window
  std::uint16_t progress = 0;    // bytes since the last progress step
  bool holding = false;          // held is the next byte, already taken
  std::uint8_t held = 0;
  std::uint32_t key = 0;  // the window's codes, packed
  console::Zeroed<CounterIndex> index = console::TakeZeroed<CounterIndex>();
};

// Reads on in the sample open in file, counting into m, up to the next
// step; a step comes after every block read from the file, the first five
// codes' too.  The first calls prime window with the first five codes;
// every code after them counts the 5-gram it completes.  The last byte of the
// file is never used.  m must be empty (ClearModel) before the first call, and
// the reading's index must have been granted (index.value not null).  Leaves
// window on the sample's last five codes once done; the counts stay raw
// until NormaliseModel.
SampleStep ReadSample(SampleReading& r, console::File& file, MarkovModel& m,
                      ContextWindow& window);

}  // namespace model
