// model/file_bytes.hpp: the model files' numbers as bytes, low byte first.
//
// Both model files are written and read front to back, a block at a time,
// and both keep a CRC-32 of the bytes that pass, for the file that ends in
// one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "console/files.hpp"

namespace model {

// The file layer is handed, and asked for, this many bytes at a time.
inline constexpr std::size_t FileBlockSize = 4096;

// The CRC-32 of ISO 3309 and zlib (reflected, polynomial EDB88320h), a byte
// at a time: start from 0, and the CRC of no bytes is 0.
inline constexpr std::array<std::uint32_t, 256> CrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) {
      c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    table[i] = c;
  }
  return table;
}();
[[nodiscard]] constexpr std::uint32_t NextCrc(std::uint32_t crc,
                                              std::uint8_t b) {
  const std::uint32_t c = ~crc;
  return ~(CrcTable[(c ^ b) & 0xFFu] ^ (c >> 8));
}

// Puts the file's values and bytes in order, low byte first, and hands them
// to the file layer a block at a time.
struct ByteWriter {
  console::File& file;
  std::array<std::uint8_t, FileBlockSize> block{};
  std::size_t pos = 0;
  std::uint32_t crc = 0;  // of every byte put so far
  void Byte(std::uint8_t b) {
    if (pos == block.size()) Flush();
    block[pos++] = b;
    crc = NextCrc(crc, b);
  }
  void Uint16LittleEndian(std::uint16_t w) {
    Byte(static_cast<std::uint8_t>(w & 0xFF));
    Byte(static_cast<std::uint8_t>(w >> 8));
  }
  void Uint32LittleEndian(std::uint32_t w) {
    Uint16LittleEndian(static_cast<std::uint16_t>(w & 0xFFFF));
    Uint16LittleEndian(static_cast<std::uint16_t>(w >> 16));
  }
  void Flush() {
    console::WriteBytes(file, std::span(block).first(pos));
    pos = 0;
  }
};

// Takes the file's values and bytes in order, low byte first, from the file
// layer a block at a time.  Past the end of the file it gives 0s and notes
// that the file ended.
struct ByteReader {
  console::File& file;
  std::array<std::uint8_t, FileBlockSize> block{};
  std::size_t pos = 0;
  std::size_t end = 0;
  bool ended = false;     // a byte was wanted that the file does not have
  std::uint32_t crc = 0;  // of every byte taken so far
  std::uint8_t Byte() {
    if (pos == end) {
      pos = 0;
      end = console::ReadBytes(file, block);
      if (end == 0) {
        ended = true;
        return 0;
      }
    }
    crc = NextCrc(crc, block[pos]);
    return block[pos++];
  }
  std::uint16_t Uint16LittleEndian() {
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
  }
  std::uint32_t Uint32LittleEndian() {
    const std::uint32_t low = Uint16LittleEndian();
    return low | std::uint32_t{Uint16LittleEndian()} << 16;
  }
  // True when the file holds no byte after those taken.
  bool AtEnd() {
    (void)Byte();
    return ended;
  }
};

}  // namespace model
