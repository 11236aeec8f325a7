// text/key_lines.cpp: lines of every key, from the whole keyboard's model.
#include "text/key_lines.hpp"

#include <algorithm>
#include <array>
#include <cassert>

#include "text/lines.hpp"

namespace text {

namespace {

using model::PairCount;

// Weights of a character's count, in sixteenths: as the model has it, and
// never.
constexpr std::uint64_t AsCounted = 16;
constexpr std::uint64_t Never = 0;
// A closer's rate where its kind is open is the sample's over the share of
// the sample its kind holds; this bounds it for a kind the sample hardly
// ever holds anything inside of.
constexpr std::uint64_t MaxCloserWeight = AsCounted * 4096;
// Past the line's usual end with a pair open, its closer is this many times
// as likely again; within ClosingReach of the line's last place, as
// likely as the model allows by far.
constexpr std::uint64_t PastEndUrge = 2;
constexpr std::uint64_t LastPlacesUrge = 64;
constexpr std::uint16_t ClosingReach = 16;
// An opener needs room for twice what its kind usually holds.
constexpr std::uint32_t OpeningRoomFactor = 2;
// The pairs a line holds open at once.
constexpr std::size_t MaxLineOpen = 3;
// A successor list this long is searched by halves.
constexpr std::uint8_t LinearSearchCount = 8;

// The pairs the line holds open, innermost last.
struct OpenPairs {
  std::array<std::uint8_t, MaxLineOpen> pair{};
  std::size_t count = 0;
  [[nodiscard]] bool Holds(std::size_t p) const {
    return std::find(pair.begin(), pair.begin() + count, p) !=
           pair.begin() + count;
  }
  [[nodiscard]] bool Innermost(std::size_t p) const {
    return count != 0 && pair[count - 1] == p;
  }
};

// 30 bits of chance from two draws.
constexpr unsigned DrawBits = 30;
std::uint32_t Draw30(RandomState& random) {
  const std::uint32_t high = Random(random);
  return high << 15 | Random(random);
}
// total * draw / 2^30, rounded down, for any total below 2^54.
std::uint64_t Scaled(std::uint64_t total, std::uint32_t draw) {
  constexpr std::uint64_t Low = (std::uint64_t{1} << DrawBits) - 1;
  return (total >> DrawBits) * draw + (((total & Low) * draw) >> DrawBits);
}

// What one character weighs, in sixteenths of its count, at place pos of a
// line of limit characters with open pairs open.
struct PairWeights {
  std::array<std::uint64_t, PairCount> opener{};
  std::array<std::uint64_t, PairCount> closer{};
  // After a space another never comes (the sample has none such; only the
  // context of no characters, where the pairs may send a draw, knows it).
  bool afterSpace = false;
};
PairWeights WeightsAt(const model::KeyModel& m, const OpenPairs& open,
                      std::uint16_t pos, std::uint16_t limit,
                      model::KeyContext window) {
  PairWeights w;
  w.afterSpace = model::NewestChars(window, 1) == ' ';
  const std::uint64_t urge = pos + ClosingReach >= limit ? LastPlacesUrge
                             : pos > LineBreakColumn     ? PastEndUrge
                                                         : 1;
  for (std::size_t p = 0; p < PairCount; ++p) {
    const model::PairSpans& s = m.spans[p];
    w.closer[p] = Never;
    if (open.Innermost(p)) {
      w.closer[p] = std::min(MaxCloserWeight,
                             AsCounted * m.chars / std::max(s.inside, 1u)) *
                    urge;
    }
    const std::uint32_t room =
        s.closed == 0 ? limit : OpeningRoomFactor * (s.inside / s.closed);
    w.opener[p] = s.closed != 0 && open.count < MaxLineOpen && !open.Holds(p) &&
                          std::uint32_t{pos} + room < limit
                      ? AsCounted
                      : Never;
  }
  return w;
}

// Favour's weights, in sixteenths like the pairs': WeightOne is 16.
constexpr Weight FavourUnit = WeightOne / AsCounted;
static_assert(WeightOne % AsCounted == 0);

// The weight of successor c under w: a double quote closes where one is
// innermost and opens elsewhere.
std::uint64_t PairWeightOf(std::uint8_t c, const PairWeights& w,
                           const OpenPairs& open) {
  if (c == ' ') return w.afterSpace ? Never : AsCounted;
  for (std::size_t p = 0; p < PairCount; ++p) {
    const bool closes = c == static_cast<std::uint8_t>(model::PairClosers[p]);
    const bool opens = c == static_cast<std::uint8_t>(model::PairOpeners[p]);
    if (closes && (!opens || open.Innermost(p))) return w.closer[p];
    if (opens) return w.opener[p];
  }
  return AsCounted;
}

// What favour asks of a line: its weights, and whether one of 0 keeps its
// character out.
struct Favour {
  const CharWeights* weights = nullptr;
  bool kept = false;
};

// c's weight under w and favour, in sixteenths of its count for one that
// neither rules.
std::uint64_t WeightOf(std::uint8_t c, const PairWeights& w,
                       const OpenPairs& open, const Favour& favour) {
  const std::uint64_t paired = PairWeightOf(c, w, open);
  if (favour.weights == nullptr) return paired;
  const Weight weight = (*favour.weights)[c & 0x7Fu];
  if (favour.kept && weight == 0 && c != ' ') return 0;
  const std::uint64_t favoured = std::max(weight, WeightOne);
  return paired * favoured / FavourUnit / AsCounted;
}

// One successor of slot by its counts alone.
std::uint8_t DrawPlain(const model::KeyModel& m, std::size_t n,
                       const model::KeySlot& slot, RandomState& random) {
  const model::KeySuccessor* first = m.orders[n].successors.value + slot.first;
  const model::KeySuccessor* last = first + slot.count;
  const auto target =
      static_cast<std::uint32_t>(Scaled(slot.total, Draw30(random)));
  if (slot.count <= LinearSearchCount) {
    while (first->through <= target) ++first;
    return first->key;
  }
  return std::upper_bound(first, last, target,
                          [](std::uint32_t t, const model::KeySuccessor& s) {
                            return t < s.through;
                          })
      ->key;
}

// One successor of slot by its counts and the pairs' weights; 0 when every
// successor weighs nothing.
std::uint8_t DrawWeighted(const model::KeyModel& m, std::size_t n,
                          const model::KeySlot& slot, const PairWeights& w,
                          const OpenPairs& open, const Favour& favour,
                          RandomState& random) {
  const std::span<const model::KeySuccessor> successors(
      m.orders[n].successors.value + slot.first, slot.count);
  std::uint64_t total = 0;
  std::uint32_t below = 0;
  for (const model::KeySuccessor& s : successors) {
    total += (s.through - below) * WeightOf(s.key, w, open, favour);
    below = s.through;
  }
  if (total == 0) return 0;
  const std::uint64_t target = Scaled(total, Draw30(random));
  std::uint64_t through = 0;
  below = 0;
  for (const model::KeySuccessor& s : successors) {
    through += (s.through - below) * WeightOf(s.key, w, open, favour);
    below = s.through;
    if (through > target) return s.key;
  }
  return successors.back().key;
}

// The longest order below n whose context of window holds a successor
// that favour weighs MostWeight or more; 0 for none.  A rare key is
// otherwise written only where the longest contexts hold it, a few times
// a practice at best.
std::size_t ReachOrder(const model::KeyModel& m, model::KeyContext window,
                       std::size_t n, const CharWeights& favour) {
  for (std::size_t k = n; k-- > 1;) {
    const model::KeySlot* slot = model::FindKeyContext(m, k, window);
    if (slot == nullptr) continue;
    for (const model::KeySuccessor& s :
         std::span(m.orders[k].successors.value + slot->first, slot->count)) {
      if (favour[s.key & model::KeyCharMask] >= MostWeight) return k;
    }
  }
  return 0;
}

// The first character of the context of no characters that is neither a
// second space nor a closer of no open pair, for when the pairs rule out
// every other (an opener then, in a sample of little but brackets); in a
// sample of nothing but closers and spaces, the first but a second space.
std::uint8_t FirstAllowed(const model::KeyModel& m, const model::KeySlot& slot,
                          const OpenPairs& open, bool afterSpace) {
  const std::span<const model::KeySuccessor> successors(
      m.orders[0].successors.value + slot.first, slot.count);
  const auto allowed = [&](const model::KeySuccessor& s, bool closers) {
    if (s.key == ' ') return !afterSpace;
    const char* closer =
        std::find(model::PairClosers.begin(), model::PairClosers.end(),
                  static_cast<char>(s.key));
    const auto p =
        static_cast<std::size_t>(closer - model::PairClosers.begin());
    return closers || p == PairCount || open.Innermost(p) ||
           s.key == static_cast<std::uint8_t>(model::PairOpeners[p]);
  };
  for (const bool closers : {false, true}) {
    for (const model::KeySuccessor& s : successors) {
      if (allowed(s, closers)) return s.key;
    }
  }
  return successors.front().key;
}

// A character of the context of no characters where the pairs' rules rule
// out every one (a sample of little but brackets): one that is no pair's,
// else the innermost pair's closer, else as FirstAllowed finds.
std::uint8_t LastResort(const model::KeyModel& m, const model::KeySlot& slot,
                        const OpenPairs& open, model::KeyContext window,
                        RandomState& random) {
  PairWeights w;
  w.afterSpace = model::NewestChars(window, 1) == ' ';
  for (std::size_t p = 0; p < PairCount; ++p) {
    w.closer[p] = open.Innermost(p) ? AsCounted : Never;
  }
  const std::uint8_t c = DrawWeighted(m, 0, slot, w, open, {}, random);
  return c != 0 ? c : FirstAllowed(m, slot, open, w.afterSpace);
}

// The next character after window: by the longest context that the model
// varies and whose successors are not all ruled out by the pairs (nor, kept
// to favour's characters, by favour).
std::uint8_t NextChar(const model::KeyModel& m, model::KeyContext window,
                      const OpenPairs& open, std::uint16_t pos,
                      std::uint16_t limit, const Favour& favour,
                      RandomState& random) {
  // Past the line's usual end, only a context that can close the innermost
  // pair serves.
  const std::uint8_t closing = open.count != 0 && pos > LineBreakColumn
                                   ? model::CloserBit(open.pair[open.count - 1])
                                   : 0;
  for (std::size_t n = model::KeyContextSize + 1; n-- > 0;) {
    const model::KeySlot* slot = model::FindKeyContext(m, n, window);
    if (slot == nullptr || (n != 0 && (slot->pairs & closing) != closing)) {
      continue;
    }
    if (slot->pairs == 0 && favour.weights == nullptr) {
      return DrawPlain(m, n, *slot, random);
    }
    const PairWeights w = WeightsAt(m, open, pos, limit, window);
    if (favour.kept && Random(random) % ReachOdds == 0) {
      if (const std::size_t k = ReachOrder(m, window, n, *favour.weights);
          k != 0) {
        const model::KeySlot* shorter = model::FindKeyContext(m, k, window);
        if (const std::uint8_t c =
                DrawWeighted(m, k, *shorter, w, open, favour, random);
            c != 0) {
          return c;
        }
      }
    }
    const std::uint8_t c = DrawWeighted(m, n, *slot, w, open, favour, random);
    if (c != 0) return c;
    // Kept to favour's characters, a line that none of them can go on
    // goes on with a space.
    if (n == 0) {
      return favour.kept ? ' ' : LastResort(m, *slot, open, window, random);
    }
  }
  assert(false && "the order of no characters holds its context");
  return ' ';
}

// open as c leaves it.
void FollowPairs(OpenPairs& open, std::uint8_t c) {
  for (std::size_t p = 0; p < PairCount; ++p) {
    if (open.Innermost(p) &&
        c == static_cast<std::uint8_t>(model::PairClosers[p])) {
      --open.count;
      return;
    }
  }
  for (std::size_t p = 0; p < PairCount; ++p) {
    if (c == static_cast<std::uint8_t>(model::PairOpeners[p]) &&
        open.count < MaxLineOpen) {
      open.pair[open.count++] = static_cast<std::uint8_t>(p);
      return;
    }
  }
}

}  // namespace

std::uint16_t GenerateKeyLine(const model::KeyModel& m,
                              model::KeyContext& window, RandomState& random,
                              std::span<char> line, const CharWeights* favour,
                              bool kept) {
  assert(model::KeyModelPresent(m));
  assert(line.size() > LineBreakColumn + 1 && line.size() <= 0xFFFF);
  const auto limit = static_cast<std::uint16_t>(line.size() - 1);
  OpenPairs open;
  std::uint16_t pos = 0;
  for (;;) {
    const std::uint8_t c = NextChar(m, window, open, pos, limit,
                                    {.weights = favour, .kept = kept}, random);
    window = model::PushKeyChar(window, c);
    if (c == ' ' && pos == 0) continue;
    FollowPairs(open, c);
    line[pos++] = static_cast<char>(c);
    if (pos >= limit) break;
    if (c == ' ' && pos > LineBreakColumn && open.count == 0) break;
  }
  if (line[pos - 1] == ' ') --pos;
  line[pos] = 0;
  return pos;
}

}  // namespace text
