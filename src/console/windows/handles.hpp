// console/windows/handles.hpp: bytes written to a handle of the system, a
// file or a pipe, whole.
#pragma once

#include <windows.h>

#include <cstddef>
#include <span>

namespace console {

// The most that one ReadFile or WriteFile moves: a DWORD counts the bytes.
inline constexpr std::size_t MaxTransfer = std::size_t{1} << 30;

// Writes all of bytes to h at its position, a transfer at a time.  False
// when the handle would take no more (closed, a full disk, a broken pipe).
[[nodiscard]] bool WriteAllTo(HANDLE h, std::span<const char> bytes);

}  // namespace console
