// records/key_reading.hpp: the key file read once, then only what is added
// to it.
//
// A view reads the key file once; a session keeps its reading, so that
// after a practice only the line the practice added is read, and the way
// back to the menu does not grow with the file.  The reading knows the file
// again by its identity, the length read and the bytes of its end: a file
// that is another, shorter, or whose end read before has changed is read
// again whole.  Another program's lines added meanwhile are read as well,
// as a whole reading would read them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/files.hpp"
#include "console/memory.hpp"
#include "console/name.hpp"
#include "records/key_reader.hpp"

namespace records {

// The bytes of the file's end that the reading keeps, to tell whether what
// it read is still there: the block the file layer reads at once.
inline constexpr std::size_t KnownEndSize = console::FileBufferSize;

struct KeyReading {
  // The sums of the file as far as it was read; none until the first read.
  console::Zeroed<KeyReader> reader;
  // The days whose practice time the reader sums (KeyReader::weekMs), set
  // before the first read.
  std::uint32_t weekFirstDay = 1;
  std::uint32_t weekLastDay = 0;
  // The file as far as it was read: its identity, its length then, and its
  // last min(length, KnownEndSize) bytes.
  console::FileIdentity identity{};
  std::uint64_t length = 0;
  std::array<std::uint8_t, KnownEndSize> end{};
};

// How a reading of the key file ended.
enum class [[nodiscard]] KeyRead : std::uint8_t{
    Read,         // reader holds the sums of the file as long as it is now
    NotFound,     // there is no such file: reader holds the sums of none
    Refused,      // not a plain file: reader holds the sums of none
    Untrusted,    // another user's link or file: the sums of none
    Failed,       // it could not be opened or read: the sums of none
    OutOfMemory,  // no room for the reader: reader is none
};

// Brings reading up to the key file called name, as long as it is when the
// reading begins: only what was added since the last read, unless the file
// is another, shorter, or its end has changed, when it is read again whole.
// The reader is finished (FinishKeys) after it.
KeyRead ReadKeys(KeyReading& reading, const console::Name& name);

}  // namespace records
