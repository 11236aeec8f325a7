// model/key_model.cpp: the whole keyboard's model.
#include "model/key_model.hpp"

#include <algorithm>
#include <cassert>

namespace model {

namespace {

// The count table starts with this many slots and doubles whenever it is
// half full: a table for the five-grams of some thousand characters, which
// a sample of any size outgrows without many doublings.
constexpr unsigned FirstCountSlotBits = 12;
// A context of one successor is kept when the sample holds it at least this
// often: a rule of the language ("whic" before "h"), not a passage of
// the sample that the lines would give back whole.
constexpr std::uint32_t MinSteadyCount = 3;
// A sample's bytes are folded this many at a time.
constexpr std::size_t FoldChunkSize = 1024;
// A 64-bit Fibonacci hash for the five-grams, 35 bits wide.
constexpr std::uint64_t GoldenRatio64 = 0x9E3779B97F4A7C15u;

std::size_t GramSlot(GramKey key, unsigned slotBits) {
  return static_cast<std::size_t>((key * GoldenRatio64) >> (64 - slotBits));
}
std::size_t ContextSlot(KeyContext context, unsigned slotBits) {
  constexpr std::uint32_t GoldenRatio32 = 0x9E3779B1u;
  return slotBits == 0 ? 0 : (context * GoldenRatio32) >> (32 - slotBits);
}

unsigned BitsOf(std::size_t slots) {
  unsigned bits = 0;
  while ((std::size_t{1} << bits) < slots) ++bits;
  return bits;
}

// The pair that c opens or closes, or PairCount.
std::size_t PairOf(std::uint8_t c, const std::array<char, PairCount>& ends) {
  return static_cast<std::size_t>(
      std::find(ends.begin(), ends.end(), static_cast<char>(c)) - ends.begin());
}

// Adds count of key to the table of slotBits bits, which has a free slot.
void AddGram(std::span<KeyGram> slots, unsigned slotBits, GramKey key,
             std::uint32_t count, std::size_t& used) {
  const std::size_t mask = slots.size() - 1;
  for (std::size_t i = GramSlot(key, slotBits);; i = (i + 1) & mask) {
    if (slots[i].key == key) {
      slots[i].count += count;
      return;
    }
    if (slots[i].key == 0) {
      slots[i] = {key, count};
      ++used;
      return;
    }
  }
}

// Doubles c's table (or makes its first); false when there is no room.
bool GrowCounting(KeyCounting& c) {
  const std::size_t size = c.slots.count == 0
                               ? std::size_t{1} << FirstCountSlotBits
                               : 2 * c.slots.count;
  auto grown = console::TakeZeroedArray<KeyGram>(size);
  if (grown.value == nullptr) return false;
  const unsigned bits = BitsOf(size);
  std::size_t used = 0;
  for (const KeyGram& g : c.slots.All()) {
    if (g.key != 0) AddGram(grown.All(), bits, g.key, g.count, used);
  }
  c.slots = std::move(grown);
  return true;
}

// Counts the five-gram that c ends in the window.
bool CountGram(KeyCounting& c, std::uint8_t ch) {
  if (2 * (c.used + 1) > c.slots.count && !GrowCounting(c)) return false;
  const GramKey key = GramKey{c.window} << KeyCharBits | ch;
  AddGram(c.slots.All(), BitsOf(c.slots.count), key, 1, c.used);
  return true;
}

// Follows the pairs as the sample opens and closes them, at position at:
// a kind already open opens no other; a closer whose kind is open closes it
// and every pair opened inside it; a pair open longer than MaxPairSpan is
// not counted.
void FollowPairs(KeyCounting& c, std::uint8_t ch, std::uint32_t at) {
  const auto openOf = [&c](std::size_t pair) {
    for (std::size_t i = c.openCount; i-- > 0;) {
      if (c.open[i] == pair) return i;
    }
    return KeyCounting::MaxOpen;
  };
  const std::size_t closes = PairOf(ch, PairClosers);
  if (closes < PairCount) {
    const std::size_t i = openOf(closes);
    if (i < KeyCounting::MaxOpen) {
      const std::uint32_t span = at - c.openedAt[i];
      if (span <= MaxPairSpan) {
        ++c.spans[closes].closed;
        c.spans[closes].inside += span;
      }
      c.openCount = i;
      return;
    }
  }
  const std::size_t opens = PairOf(ch, PairOpeners);
  if (opens < PairCount && c.openCount < KeyCounting::MaxOpen &&
      openOf(opens) == KeyCounting::MaxOpen) {
    c.open[c.openCount] = static_cast<std::uint8_t>(opens);
    c.openedAt[c.openCount] = at;
    ++c.openCount;
  }
}

// The grams of the newest n + 1 characters of grams, summed, ascending, in
// out (at least grams.size() of them); returns how many.
std::size_t Shorten(std::span<const KeyGram> grams, std::size_t n,
                    std::span<KeyGram> out) {
  const GramKey mask = (GramKey{1} << (KeyCharBits * (n + 1))) - 1;
  for (std::size_t i = 0; i < grams.size(); ++i) {
    out[i] = {grams[i].key & mask, grams[i].count};
  }
  std::sort(out.begin(),
            out.begin() + static_cast<std::ptrdiff_t>(grams.size()),
            [](const KeyGram& a, const KeyGram& b) { return a.key < b.key; });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < grams.size(); ++i) {
    if (kept != 0 && out[kept - 1].key == out[i].key) {
      out[kept - 1].count += out[i].count;
    } else {
      out[kept++] = out[i];
    }
  }
  return kept;
}

// Where the successors of the context of grams[i], which begin there, end.
std::size_t ContextEnd(std::span<const KeyGram> grams, std::size_t i) {
  std::size_t j = i + 1;
  while (j < grams.size() &&
         GramContext(grams[j].key) == GramContext(grams[i].key)) {
    ++j;
  }
  return j;
}

// True when the context of grams, its successors, of n characters, is kept.
bool Kept(std::span<const KeyGram> grams, std::size_t n) {
  return grams.size() > 1 || n <= 1 || grams.front().count >= MinSteadyCount;
}

// Order n of grams, ascending grams of n + 1 characters: every context of
// more than one successor (of n <= 1, every one), with its successors.
bool BuildOrder(std::span<const KeyGram> grams, std::size_t n,
                KeyOrder& order) {
  std::size_t contexts = 0;
  std::size_t successors = 0;
  for (std::size_t i = 0; i < grams.size();) {
    const std::size_t j = ContextEnd(grams, i);
    if (Kept(grams.subspan(i, j - i), n)) {
      ++contexts;
      successors += j - i;
    }
    i = j;
  }
  order.slots = console::TakeZeroedArray<KeySlot>(
      n == 0
          ? 1
          : std::size_t{1} << BitsOf(2 * std::max<std::size_t>(contexts, 1)));
  order.slotBits = BitsOf(order.slots.count);
  order.successors = console::TakeZeroedArray<KeySuccessor>(
      std::max<std::size_t>(successors, 1));
  if (order.slots.value == nullptr || order.successors.value == nullptr) {
    return false;
  }
  const std::size_t mask = order.slots.count - 1;
  std::uint32_t next = 0;
  for (std::size_t i = 0; i < grams.size();) {
    const std::size_t j = ContextEnd(grams, i);
    if (Kept(grams.subspan(i, j - i), n)) {
      KeySlot slot{.context = GramContext(grams[i].key), .first = next};
      for (std::size_t k = i; k < j; ++k) {
        const std::uint8_t c = GramChar(grams[k].key);
        slot.total += grams[k].count;
        order.successors.value[next++] = {slot.total, c};
        if (const std::size_t p = PairOf(c, PairOpeners); p < PairCount) {
          slot.pairs |= OpenerBit(p);
        }
        if (const std::size_t p = PairOf(c, PairClosers); p < PairCount) {
          slot.pairs |= CloserBit(p);
        }
      }
      slot.count = static_cast<std::uint8_t>(j - i);
      std::size_t at = ContextSlot(slot.context, order.slotBits);
      while (order.slots.value[at].total != 0) at = (at + 1) & mask;
      order.slots.value[at] = slot;
    }
    i = j;
  }
  return true;
}

void ClearKeyModel(KeyModel& m) {
  m.grams.Release();
  m.chars = 0;
  m.spans = {};
  for (KeyOrder& order : m.orders) {
    order.slots.Release();
    order.successors.Release();
    order.slotBits = 0;
  }
}

}  // namespace

KeyStatus CountKeys(KeyCounting& c, std::span<const char> text) {
  for (const char ch : text) {
    const auto b = static_cast<std::uint8_t>(ch);
    assert(IsKeyChar(b));
    if (c.chars == MaxKeyChars) return KeyStatus::Full;
    if (c.chars < KeyContextSize) {
      c.first[c.chars] = b;
    } else if (!CountGram(c, b)) {
      return KeyStatus::OutOfMemory;
    }
    FollowPairs(c, b, c.chars);
    c.window = PushKeyChar(c.window, b);
    ++c.chars;
  }
  return KeyStatus::Ok;
}

KeyStatus FinishKeyModel(KeyCounting& c, KeyModel& m) {
  ClearKeyModel(m);
  if (c.chars < MinKeyChars) return KeyStatus::TooSmall;
  for (const std::uint8_t b : c.first) {
    if (!CountGram(c, b)) return KeyStatus::OutOfMemory;
    c.window = PushKeyChar(c.window, b);
  }
  m.grams = console::TakeZeroedArray<KeyGram>(c.used);
  if (m.grams.value == nullptr) return KeyStatus::OutOfMemory;
  std::size_t n = 0;
  for (const KeyGram& g : c.slots.All()) {
    if (g.key != 0) m.grams.value[n++] = g;
  }
  c.slots.Release();
  std::sort(m.grams.value, m.grams.value + n,
            [](const KeyGram& a, const KeyGram& b) { return a.key < b.key; });
  m.chars = c.chars;
  m.spans = c.spans;
  return BuildKeyOrders(m);
}

KeyStatus CountSampleBytes(KeyCounting& c, FoldState& fold,
                           std::span<const std::uint8_t> block) {
  std::array<char, FoldedSize(FoldChunkSize)> folded;
  for (std::size_t at = 0; at < block.size(); at += FoldChunkSize) {
    const std::size_t n = FoldBytes(
        fold, block.subspan(at, std::min(FoldChunkSize, block.size() - at)),
        folded);
    if (const KeyStatus status = CountKeys(c, std::span(folded).first(n));
        status != KeyStatus::Ok) {
      return status;
    }
  }
  return KeyStatus::Ok;
}

KeyStatus FinishSample(KeyCounting& c, FoldState& fold, KeyModel& m) {
  std::array<char, FinishedSize> folded;
  const std::size_t n = FinishFolding(fold, folded);
  if (const KeyStatus status = CountKeys(c, std::span(folded).first(n));
      status != KeyStatus::Ok && status != KeyStatus::Full) {
    return status;
  }
  return FinishKeyModel(c, m);
}

KeyStatus BuildKeyOrders(KeyModel& m) {
  for (KeyOrder& order : m.orders) {
    order.slots.Release();
    order.successors.Release();
  }
  auto scratch = console::TakeZeroedArray<KeyGram>(m.grams.count);
  bool built =
      scratch.value != nullptr &&
      BuildOrder(m.grams.All(), KeyContextSize, m.orders[KeyContextSize]);
  std::span<const KeyGram> longer = m.grams.All();
  auto shorter = console::TakeZeroedArray<KeyGram>(m.grams.count);
  built = built && shorter.value != nullptr;
  for (std::size_t n = KeyContextSize; built && n-- > 0;) {
    const std::size_t kept = Shorten(longer, n, scratch.All());
    std::copy(scratch.value, scratch.value + kept, shorter.value);
    longer = shorter.All().first(kept);
    built = BuildOrder(longer, n, m.orders[n]);
  }
  if (!built) {
    ClearKeyModel(m);
    return KeyStatus::OutOfMemory;
  }
  return KeyStatus::Ok;
}

bool CheckKeyGrams(std::span<const KeyGram> grams, std::uint32_t chars,
                   std::span<const PairSpans, PairCount> spans) {
  std::uint64_t sum = 0;
  GramKey last = 0;
  for (const KeyGram& g : grams) {
    if (g.key <= last || g.count == 0) return false;
    for (std::size_t i = 0; i < KeyOrders; ++i) {
      if (!IsKeyChar(static_cast<std::uint8_t>(g.key >> (KeyCharBits * i) &
                                               KeyCharMask))) {
        return false;
      }
    }
    if (g.key >> (KeyCharBits * KeyOrders) != 0) return false;
    sum += g.count;
    last = g.key;
  }
  return !grams.empty() && sum == chars && chars >= MinKeyChars &&
         std::all_of(spans.begin(), spans.end(), [chars](const PairSpans& s) {
           return s.inside <= chars && s.closed <= s.inside;
         });
}

const KeySlot* FindKeyContext(const KeyModel& m, std::size_t n,
                              KeyContext context) {
  const KeyOrder& order = m.orders[n];
  const KeyContext key = NewestChars(context, n);
  const std::size_t mask = order.slots.count - 1;
  for (std::size_t i = ContextSlot(key, order.slotBits);; i = (i + 1) & mask) {
    const KeySlot& slot = order.slots.value[i];
    if (slot.total == 0) return nullptr;
    if (slot.context == key) return &slot;
  }
}

std::size_t KeyModelBytes(const KeyModel& m) {
  std::size_t bytes = m.grams.count * sizeof(KeyGram);
  for (const KeyOrder& order : m.orders) {
    bytes += order.slots.count * sizeof(KeySlot) +
             order.successors.count * sizeof(KeySuccessor);
  }
  return bytes;
}

}  // namespace model
