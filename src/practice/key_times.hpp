// practice/key_times.hpp: the time from key to key in one practice, and
// what it tells beyond the totals.
//
// The step of the practice (practice/typing) keeps, for every right key,
// the time since the cursor reached its character and the part of it that
// came after the first wrong key there, in a fixed table: nothing is
// sorted or summed while the keys come.  After the practice the table
// gives the median and the 90th percentile of the times, how evenly the
// keys came, the keys that came after a hesitation, and the time that the
// misses cost.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace practice {

// Right keys in a practice: 10 lines of at most 127 characters and their
// Enter.
inline constexpr std::size_t MaxPracticeKeys = 10 * 128;

// Zero-initialised: no key yet.
struct KeyTimes {
  // Each right key's time in ms, in the order typed; saturates at 2^32 - 1.
  std::array<std::uint32_t, MaxPracticeKeys> intervalsMs{};
  std::uint16_t count = 0;  // 0..MaxPracticeKeys
  // The time from the first wrong key at a character to its right key,
  // summed over the practice.
  std::uint64_t lostMs = 0;
};

// One right key, intervalMs after the cursor reached its character, of
// which lostMs came after the first wrong key there (0 without one).
// Nothing once the table is full.
void CountKeyTime(KeyTimes& times, std::uint64_t intervalMs,
                  std::uint64_t lostMs);

// A key came after a hesitation when its time is more than this many times
// the median's.
inline constexpr std::uint32_t HesitationFactor = 3;

// What a practice's times tell.
struct KeyFigures {
  // The least time that half the keys, and nine keys in ten, took at most
  // (the nearest rank: the key at ceil(n / 2) and ceil(9n / 10) of the n
  // sorted times).
  std::uint32_t medianMs = 0;
  std::uint32_t p90Ms = 0;
  // 0..100: 100 x (1 - tanh(c + c^3/3 + c^5/5)), c the coefficient of
  // variation (the standard deviation over the mean) of the times; 100
  // when every key took the same time.
  std::uint8_t consistency = 0;
  // The keys whose time was more than HesitationFactor x the median.
  std::uint16_t hesitations = 0;
  std::uint64_t lostMs = 0;
};
// Keys whose median time is shorter than this came faster than a person
// types (the fastest typists take about 60 ms a key): they were pasted or
// replayed, and their times tell nothing of a typist.
inline constexpr std::uint32_t MinTypedMedianMs = 30;
// The figures of times; nothing when no key was typed, or when the median
// is below MinTypedMedianMs.
[[nodiscard]] std::optional<KeyFigures> FiguresOf(const KeyTimes& times);

// The consistency (0..100) of times whose coefficient of variation is cv
// (0 or more), rounded to the nearest.
[[nodiscard]] std::uint8_t ConsistencyOf(double cv);

// The speed in characters a minute of typedChars in practiceMs, without
// the lostMs that misses cost; nothing when no time is left.
[[nodiscard]] std::optional<double> SpeedWithout(std::uint64_t typedChars,
                                                 std::uint64_t practiceMs,
                                                 std::uint64_t lostMs);

}  // namespace practice
