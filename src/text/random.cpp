// text/random.cpp: the program's only source of chance.
#include "text/random.hpp"

namespace text {

namespace {

constexpr std::uint32_t Multiplier = 1103515245u;
constexpr std::uint32_t Increment = 12345u;
constexpr std::uint32_t OutputDivisor = 65536u;  // drops the low 16 bits
constexpr std::uint16_t HourWeight = 1200;  // not 3600: the seed stays 16-bit
constexpr std::uint16_t MinuteWeight = 60;

}  // namespace

std::uint16_t Random(RandomState& state) {
  state = state * Multiplier + Increment;
  return static_cast<std::uint16_t>((state / OutputDivisor) % DrawRange);
}

void Randomize(RandomState& state, std::uint16_t seed) { state = seed; }

std::uint16_t ClockSeed(const console::DateTime& dt) {
  return static_cast<std::uint16_t>(dt.hour * HourWeight +
                                    dt.minute * MinuteWeight + dt.second);
}

}  // namespace text
