// model/extraction.hpp: building the model from a sample text.
//
// Every byte of a sample is mapped to a code or dropped; each new code slides
// the context window, and the 5-gram it completes is found or added in the
// tree and counted.  Reading stops early when a table is full, and what was
// counted stays usable.  Memory does not grow with the sample.
#pragma once

#include <cstdint>

#include "console/platform.hpp"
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

enum class SampleEnd : std::uint8_t {
  TooSmall,       // fewer than five codes before the last byte: m is empty
  Ended,          // the whole sample was counted
  CapacityLimit,  // reading stopped at a full table
};

// Builds m from the sample open in file, with the progress, reduction and
// overflow lines on the console: empties m, primes window with the first
// five codes, counts every later 5-gram, then sorts and normalises.  The
// last byte of the file is never used.  Leaves window on the sample's last
// five codes; the file stays open.
[[nodiscard]] SampleEnd ReadSample(console::FileHandle file, MarkovModel& m,
                                   ContextWindow& window);

// The M command: asks for a sample file and builds the program's model from
// it.  A file that cannot be opened leaves the model as it was.
void ExtractSample();

}  // namespace model
