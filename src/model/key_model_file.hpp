// model/key_model_file.hpp: the whole keyboard's model file.
//
// The file beside the letters' model file that keeps the whole keyboard's
// model: its five-grams and their counts, from which loading makes every
// shorter order again.  Signed, versioned, and closed by a CRC-32, so that
// a file cut short, another program's file or one damaged anywhere is
// refused before it replaces anything.  Every number is unsigned, low byte
// first:
//
//   OFFSET      SIZE      DESCRIPTION
//   0           8         signature: "pnt keys" in ASCII
//   8           2         version: 1
//   10          4         chars: the characters of the sample, the counts'
//                         sum (5 or more)
//   14          4         grams: the five-grams that follow (1 or more)
//   18          4 * 8     for ( [ { and " in turn: the pairs that closed
//                         (4), then the characters inside them (4), no
//                         more than chars
//   50          9 * grams each five-gram: its five characters, oldest
//                         first (20h..7Eh each), then its count (4, 1 or
//                         more); in ascending order of the characters
//   50 + 9 * grams  4     the CRC-32 (as zlib's) of every byte before it
//
// So the length of a file is 54 + 9 * grams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/files.hpp"
#include "model/key_model.hpp"

namespace model {

inline constexpr std::string_view KeyModelSignature = "pnt keys";
inline constexpr std::uint16_t KeyModelVersion = 1;
inline constexpr std::size_t KeyModelHeaderSize = 50;
inline constexpr std::size_t KeyGramSize = 9;
inline constexpr std::size_t KeyModelCrcSize = 4;
// The extension of the file beside the letters' model file ("pnt.dat":
// "pnt.kbd").
inline constexpr std::string_view KeyModelExtension = ".kbd";

// Writes m, which must be present, to the open file as above.
void WriteKeyModel(const KeyModel& m, console::File& file);

// Reads the file open in file into m, which it replaces only when the file
// is accepted: refused (m as it was) unless the signature and version are
// this program's, its length is what its count of five-grams gives, the
// CRC matches, and its five-grams keep CheckKeyGrams's rules.  OutOfMemory
// when the model would not fit, m as it was.
enum class [[nodiscard]] KeyLoadStatus : std::uint8_t{Loaded, Refused,
                                                      OutOfMemory};
KeyLoadStatus ReadKeyModel(console::File& file, KeyModel& m);

}  // namespace model
