// model/model_file.hpp: the model data file.
//
// A model data file holds a finished model, as normalisation left it, so
// that it can be used again without its sample.  There is no signature,
// version, checksum or padding.  Every number is an unsigned 16-bit word,
// low byte first, except the one-byte code of a record:
//
//   OFFSET          SIZE              DESCRIPTION
//   0               2                 nodeCount[1]: records of level 1
//   2               2                 nodeCount[2]
//   4               2                 nodeCount[3]
//   6               2                 nodeCount[4]
//   8               2                 used: counters in use
//   10              58                rootTable[1..29], in code order
//   68              5 * nodeCount[1]  level-1 records 1..nodeCount[1]
//   after them      5 * nodeCount[2]  level-2 records, in index order
//   after them      5 * nodeCount[3]  level-3 records
//   after them      5 * nodeCount[4]  level-4 records
//   after them      2 * used          counters 1..used
//
// A record is five bytes: code (1), sibling (2), link (2), as in memory;
// indices are stored as they are, from 1, with 0 for none.  So the length of
// a file is 68 + 5 * (nodeCount[1] + ... + nodeCount[4]) + 2 * used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "console/platform.hpp"
#include "model/tables.hpp"

namespace model {

inline constexpr std::size_t ModelHeaderSize = 10 + 2 * CodeCount;
inline constexpr std::size_t RecordSize = 5;
inline constexpr std::size_t CounterSize = 2;
// The longest file that fits the tables.
inline constexpr std::size_t MaxModelFileSize =
    ModelHeaderSize +
    RecordSize * (Level1Capacity + 3 * std::size_t{MaxNodes}) +
    CounterSize * MaxNodes;

// Writes m to a model data file called name without ever destroying the file
// already there: "おーぷん" once the new file is open, a progress line per
// part, and the file put in place only once all of it is on disk.  Returns
// false after writing the failure message: the name cannot be opened for
// writing, or a write failed (the old file is then as it was).
[[nodiscard]] bool WriteModelFile(const MarkovModel& m,
                                  std::span<const char> name);

enum class DecodeStatus : std::uint8_t { Accepted, Refused };

// Decodes a whole model data file into m, and checks it: refused unless its
// counts fit the tables, its length is what they give, and the model keeps
// every rule of the tables with each level holding a record.  Records past
// the counts and counters past used become 0, and m's context index is
// empty.  On refusal m holds part of the file.
[[nodiscard]] DecodeStatus DecodeModel(std::span<const std::uint8_t> bytes,
                                       MarkovModel& m);

// Reads the model data file open in file into m, with the progress lines:
// records past the file's counts become 0, counters past used stay as they
// were; the context index is built.  A file that DecodeModel refuses leaves
// m as it was.
[[nodiscard]] DecodeStatus ReadModelFile(console::FileHandle file,
                                         MarkovModel& m);

// The W command: writes the program's model to a model data file, asking
// before it replaces a file that exists.
void SaveModel();
// The R command: reads a model data file into the program's model, then
// fills the window with random codes and moves the generator on one line.
// A file that cannot be opened or is refused changes nothing.
void LoadModel();

}  // namespace model
