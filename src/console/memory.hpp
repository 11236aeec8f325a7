// console/memory.hpp: large zeroed blocks, taken from the system and given
// back to it whole.
//
// For the model's tables and the scratch space of one command: a block
// takes real memory only as it is written to, and all of it goes back to
// the system when it is released, so a command's scratch space does not
// stay with the program after it.
#pragma once

#include <cstddef>
#include <span>
#include <type_traits>

namespace console {

// size bytes of zeros, or nullptr when the system has no room.
[[nodiscard]] void* TakeZeroedBlock(std::size_t size) noexcept;
void GiveBackBlock(void* block, std::size_t size) noexcept;

// One T in a zeroed block of its own, or none; gives the block back.  T is
// a plain aggregate of integers, for which all-zero bytes are its zero
// value.
template <typename T>
struct Zeroed {
  static_assert(std::is_trivially_copyable_v<T> &&
                std::is_trivially_destructible_v<T>);
  Zeroed() = default;
  Zeroed(const Zeroed&) = delete;
  Zeroed& operator=(const Zeroed&) = delete;
  Zeroed(Zeroed&& other) noexcept : value(other.value) {
    other.value = nullptr;
  }
  Zeroed& operator=(Zeroed&& other) noexcept {
    if (this != &other) {
      Release();
      value = other.value;
      other.value = nullptr;
    }
    return *this;
  }
  ~Zeroed() noexcept { Release(); }
  // Gives the block back now; value is then none.
  void Release() noexcept {
    if (value != nullptr) GiveBackBlock(value, sizeof(T));
    value = nullptr;
  }
  T* value = nullptr;
};

template <typename T>
[[nodiscard]] Zeroed<T> TakeZeroed() noexcept {
  Zeroed<T> z;
  z.value = static_cast<T*>(TakeZeroedBlock(sizeof(T)));
  return z;
}

// count zeroed Ts in one block of their own, for tables whose size a
// command learns as it goes (a sample of any length); none while count is 0
// or the system has no room.  Gives the block back.
template <typename T>
struct ZeroedArray {
  static_assert(std::is_trivially_copyable_v<T> &&
                std::is_trivially_destructible_v<T>);
  ZeroedArray() = default;
  ZeroedArray(const ZeroedArray&) = delete;
  ZeroedArray& operator=(const ZeroedArray&) = delete;
  ZeroedArray(ZeroedArray&& other) noexcept
      : value(other.value), count(other.count) {
    other.value = nullptr;
    other.count = 0;
  }
  ZeroedArray& operator=(ZeroedArray&& other) noexcept {
    if (this != &other) {
      Release();
      value = other.value;
      count = other.count;
      other.value = nullptr;
      other.count = 0;
    }
    return *this;
  }
  ~ZeroedArray() noexcept { Release(); }
  void Release() noexcept {
    if (value != nullptr) GiveBackBlock(value, count * sizeof(T));
    value = nullptr;
    count = 0;
  }
  [[nodiscard]] std::span<T> All() const { return {value, count}; }
  T* value = nullptr;
  std::size_t count = 0;
};

// count zeroed Ts, or none (value null, count 0) when the system has no
// room; none, without asking, for a count of 0.
template <typename T>
[[nodiscard]] ZeroedArray<T> TakeZeroedArray(std::size_t count) noexcept {
  ZeroedArray<T> a;
  if (count == 0 || count > static_cast<std::size_t>(-1) / sizeof(T)) return a;
  a.value = static_cast<T*>(TakeZeroedBlock(count * sizeof(T)));
  if (a.value != nullptr) a.count = count;
  return a;
}

}  // namespace console
