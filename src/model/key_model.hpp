// model/key_model.hpp: the whole keyboard's model.
//
// A model of every printable ASCII character that a sample holds, case
// kept: how often each character follows each context of the four before
// it, and, for when a context of four is too rare to vary the text, each
// shorter context down to none.  Unlike the letters' fixed tables it grows
// with its sample (a book of megabytes included), in blocks taken from the
// system while a sample is counted or a file read, and given back whole.
//
// The sample is counted as a ring: the first characters follow the last,
// so every character has a context of four and the counts of every order
// sum to the characters counted.  What a model file holds is its five-grams
// and their counts (and the spans of its brackets and quotes, which the
// lines keep balanced); every shorter order is derived from them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "console/memory.hpp"
#include "model/key_folding.hpp"

namespace model {

// A character of the keys (20h..7Eh) in seven bits; a context of n of them
// packed, the oldest in the high bits, the newest in the low seven.
inline constexpr unsigned KeyCharBits = 7;
inline constexpr std::uint32_t KeyCharMask = (1u << KeyCharBits) - 1;
inline constexpr std::size_t KeyContextSize = 4;  // the longest context
inline constexpr std::size_t KeyOrders = KeyContextSize + 1;  // 0..4 chars
using KeyContext = std::uint32_t;  // up to four characters: 28 bits
using GramKey = std::uint64_t;     // a context of four and its successor

[[nodiscard]] constexpr KeyContext PushKeyChar(KeyContext context,
                                               std::uint8_t c) {
  constexpr KeyContext FourChars = (1u << (KeyCharBits * KeyContextSize)) - 1;
  return ((context << KeyCharBits) | c) & FourChars;
}
// The newest n characters of context.
[[nodiscard]] constexpr KeyContext NewestChars(KeyContext context,
                                               std::size_t n) {
  return context & ((KeyContext{1} << (KeyCharBits * n)) - 1);
}

// A five-gram and how often the sample holds it.
struct KeyGram {
  GramKey key = 0;  // 0: none (every character is 20h or above)
  std::uint32_t count = 0;
};
[[nodiscard]] constexpr KeyContext GramContext(GramKey key) {
  return static_cast<KeyContext>(key >> KeyCharBits);
}
[[nodiscard]] constexpr std::uint8_t GramChar(GramKey key) {
  return static_cast<std::uint8_t>(key & KeyCharMask);
}

// The pairs that a line opens and closes: brackets, and the double quote,
// which closes where one is open and opens elsewhere.
inline constexpr std::size_t PairCount = 4;
inline constexpr std::array<char, PairCount> PairOpeners = {'(', '[', '{', '"'};
inline constexpr std::array<char, PairCount> PairClosers = {')', ']', '}', '"'};
// How the sample's pairs of one kind run: those that closed within
// MaxPairSpan characters of their opening, and the characters within them
// (the closer's included).  inside <= chars of the model.
inline constexpr std::uint32_t MaxPairSpan = 400;
struct PairSpans {
  std::uint32_t closed = 0;
  std::uint32_t inside = 0;
};

// The most characters a model counts.
inline constexpr std::uint32_t MaxKeyChars = 0xFFFFFFFFu;
// The fewest that make a model: one five-gram's worth.
inline constexpr std::uint32_t MinKeyChars = 5;

// A sample being counted: its five-grams in an open-addressing table that
// doubles as it fills past half.
struct KeyCounting {
  console::ZeroedArray<KeyGram> slots;
  std::size_t used = 0;                              // five-grams in slots
  std::uint32_t chars = 0;                           // characters counted
  KeyContext window = 0;                             // the last four
  std::array<std::uint8_t, KeyContextSize> first{};  // the first four
  // The pairs open at this point, innermost last, and where each opened.
  static constexpr std::size_t MaxOpen = 8;
  std::array<std::uint8_t, MaxOpen> open{};
  std::array<std::uint32_t, MaxOpen> openedAt{};
  std::size_t openCount = 0;
  std::array<PairSpans, PairCount> spans{};
};

enum class [[nodiscard]] KeyStatus : std::uint8_t{
    Ok,
    OutOfMemory,  // the system had no room: what was counted stays
    Full,         // MaxKeyChars counted: the rest is not
    TooSmall,     // fewer than MinKeyChars characters: no model
};

// Counts text (characters of the keys, as model/key_folding writes them)
// into c.  OutOfMemory or Full leave c as it was before the character they
// stop at.
KeyStatus CountKeys(KeyCounting& c, std::span<const char> text);

// One context of an order: its successors are successors[first ..
// first + count), and total their counts.
struct KeySlot {
  KeyContext context = 0;
  std::uint32_t first = 0;
  std::uint32_t total = 0;  // 0: a free slot
  std::uint8_t count = 0;
  std::uint8_t pairs = 0;  // OpenerBit(p), CloserBit(p): PairOpeners[p],
                           // PairClosers[p] among the successors
};
[[nodiscard]] constexpr std::uint8_t OpenerBit(std::size_t pair) {
  return static_cast<std::uint8_t>(1u << pair);
}
[[nodiscard]] constexpr std::uint8_t CloserBit(std::size_t pair) {
  return static_cast<std::uint8_t>(1u << (PairCount + pair));
}
// A successor, and the counts of its context's successors up to and with
// it.
struct KeySuccessor {
  std::uint32_t through = 0;
  std::uint8_t key = 0;
};
// The contexts of n characters that have more than one successor, in an
// open-addressing table; a context of one successor would give the
// sample back as it is, and a shorter context is used instead.  The orders
// of one character and of none hold every context they have: a character
// that the sample always follows by the same one (a full stop by a space)
// is followed by it.
struct KeyOrder {
  console::ZeroedArray<KeySlot> slots;  // a power of two of them
  unsigned slotBits = 0;
  console::ZeroedArray<KeySuccessor> successors;
};

struct KeyModel {
  console::ZeroedArray<KeyGram> grams;  // ascending by key; none: no model
  std::uint32_t chars = 0;              // the counts' sum
  std::array<PairSpans, PairCount> spans{};
  std::array<KeyOrder, KeyOrders> orders;
};

[[nodiscard]] inline bool KeyModelPresent(const KeyModel& m) {
  return m.grams.count != 0;
}

// Makes a model in m of what c counted, which it takes: the wrap of the
// ring is counted first.  TooSmall or OutOfMemory leave m without a model.
KeyStatus FinishKeyModel(KeyCounting& c, KeyModel& m);

// The same from a sample's bytes: block, the next of them, folded by fold
// and counted; then the end of the sample, its unfinished sequence
// folded, and the model made in m.
KeyStatus CountSampleBytes(KeyCounting& c, FoldState& fold,
                           std::span<const std::uint8_t> block);
KeyStatus FinishSample(KeyCounting& c, FoldState& fold, KeyModel& m);
// Makes the orders of m's grams, chars and spans (which must keep the rules
// that CheckKeyGrams checks): OutOfMemory leaves m without a model.
KeyStatus BuildKeyOrders(KeyModel& m);
// True when grams ascend strictly, every key is five characters of the
// keys, every count is at least 1, and they sum to chars, with every pair's
// inside no more than chars.
[[nodiscard]] bool CheckKeyGrams(std::span<const KeyGram> grams,
                                 std::uint32_t chars,
                                 std::span<const PairSpans, PairCount> spans);

// The slot of the newest n characters of context in m's order n, or none
// when the sample does not hold that context or (for n of 2 or more) holds
// it with one successor only.
[[nodiscard]] const KeySlot* FindKeyContext(const KeyModel& m, std::size_t n,
                                            KeyContext context);

// The bytes m takes, for a report of its memory.
[[nodiscard]] std::size_t KeyModelBytes(const KeyModel& m);

}  // namespace model
