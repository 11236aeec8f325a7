// model/key_model_file.cpp: the whole keyboard's model file.
#include "model/key_model_file.hpp"

#include <algorithm>

#include "model/file_bytes.hpp"

namespace model {

// The order and widths written here must stay in step with ReadKeyModel, which reads the same
// fields back blindly.
void WriteKeyModel(const KeyModel& m, console::File& file) {
  ByteWriter out{file};
  for (const char c : KeyModelSignature) out.Byte(static_cast<std::uint8_t>(c));
  out.Uint16LittleEndian(KeyModelVersion);
  out.Uint32LittleEndian(m.chars);
  out.Uint32LittleEndian(static_cast<std::uint32_t>(m.grams.count));
  for (const PairSpans& s : m.spans) {
    out.Uint32LittleEndian(s.closed);
    out.Uint32LittleEndian(s.inside);
  }
  for (const KeyGram& g : m.grams.All()) {
    // Counts i down from 4 to 0, so the shifts run 28, 21, 14, 7, 0 and the oldest character goes
    // out first.
    for (std::size_t i = KeyOrders; i-- > 0;) {
      out.Byte(
          static_cast<std::uint8_t>(g.key >> (KeyCharBits * i) & KeyCharMask));
    }
    out.Uint32LittleEndian(g.count);
  }
  out.Uint32LittleEndian(out.crc);
  out.Flush();
}

KeyLoadStatus ReadKeyModel(console::File& file, KeyModel& m) {
  ByteReader in{file};
  bool ours = true;
  for (const char c : KeyModelSignature) {
    // The read stands left of && so that a mismatch does not skip the remaining signature bytes
    // and shift the fields after them.
    ours = in.Byte() == static_cast<std::uint8_t>(c) && ours;
  }
  const std::uint16_t version = in.Uint16LittleEndian();
  KeyModel loaded;
  loaded.chars = in.Uint32LittleEndian();
  // Each five-gram counts at least 1, so more of them than chars cannot be a model; two give a
  // length of 50 + 18 + 4 = 72.
  const std::uint32_t grams = in.Uint32LittleEndian();
  for (PairSpans& s : loaded.spans) {
    s.closed = in.Uint32LittleEndian();
    s.inside = in.Uint32LittleEndian();
  }
  // The length is checked before the five-grams are given room, so that a
  // count from a foreign file asks for none.
  if (in.ended || !ours || version != KeyModelVersion || grams == 0 ||
      grams > loaded.chars ||
      console::FileLength(file) != KeyModelHeaderSize +
                                       KeyGramSize * std::uint64_t{grams} +
                                       KeyModelCrcSize) {
    return KeyLoadStatus::Refused;
  }
  loaded.grams = console::TakeZeroedArray<KeyGram>(grams);
  if (loaded.grams.value == nullptr) return KeyLoadStatus::OutOfMemory;
  for (KeyGram& g : loaded.grams.All()) {
    for (std::size_t i = 0; i < KeyOrders; ++i) {
      // Rebuilds the key from zero, oldest character first: 61h then 62h gives 30E2h.
      g.key = g.key << KeyCharBits | in.Byte();
    }
    g.count = in.Uint32LittleEndian();
  }
  // Kept before the stored CRC is read, so that its own four bytes stay out of the comparison.
  const std::uint32_t crc = in.crc;
  if (in.Uint32LittleEndian() != crc || in.ended || !in.AtEnd() ||
      !CheckKeyGrams(loaded.grams.All(), loaded.chars, loaded.spans)) {
    return KeyLoadStatus::Refused;
  }
  // Runs after CheckKeyGrams because it relies on those rules.
  if (BuildKeyOrders(loaded) != KeyStatus::Ok) {
    return KeyLoadStatus::OutOfMemory;
  }
  m = std::move(loaded);
  return KeyLoadStatus::Loaded;
}

}  // namespace model
