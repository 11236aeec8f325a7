// text/random.hpp: the program's only source of chance.
//
// A 32-bit linear congruential generator with a 15-bit output.  The sequence
// is part of what the program shows, so it is exact: the same seed gives the
// same practice text everywhere.
#pragma once

#include <cstdint>

#include "console/clock.hpp"

namespace text {

// Wraps mod 2^32 by design; 1 when the program starts.
using RandomState = std::uint32_t;
inline constexpr RandomState InitialRandomState = 1;

// Every draw is below this: 15 bits.
inline constexpr std::uint32_t DrawRange = 32768u;

// Advances state and returns bits 16..30 of the new state (0..32767).
[[nodiscard]] std::uint16_t Random(RandomState& state);
// Sets state to seed, zero-extended.
void Randomize(RandomState& state, std::uint16_t seed);

// A number in 1..n from one draw: n * draw / 32768 + 1, in integers.
[[nodiscard]] constexpr std::uint16_t PickInRange(std::uint16_t n,
                                                  std::uint16_t draw) {
  return static_cast<std::uint16_t>((std::uint32_t{n} * draw) / DrawRange + 1u);
}

// The start-up seed: hour * 1200 + minute * 60 + second (at most 31199).
[[nodiscard]] std::uint16_t ClockSeed(const console::DateTime& dt);

}  // namespace text
