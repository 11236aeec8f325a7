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

#include "console/files.hpp"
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

// Writes m to the open file, front to back, as above.
void WriteModel(const MarkovModel& m, console::File& file);

enum class [[nodiscard]] DecodeStatus : std::uint8_t{
    Accepted,
    Refused,     // the bytes are no model file
    ReadFailed,  // the file could not be read to its end
};

// Reads the model data file open in file into scratch, which must be empty
// tables (as CreateModelTables gives them), and checks it: refused unless
// its counts fit the tables, its length is what they give, and the model
// keeps every rule of the tables with each level holding a record.  A file
// is read only as far as its counts say, and one byte more.  A read that
// fails is ReadFailed, whatever the bytes before it.  On refusal or a
// failed read scratch holds part of the file.
DecodeStatus DecodeModel(console::File& file, MarkovModel& scratch);

// Puts a model that DecodeModel accepted in the place of m's: records past
// the decoded counts become 0, counters past its used stay as they were,
// and the context index is built.
void AdoptModel(MarkovModel& m, const MarkovModel& decoded);

}  // namespace model
