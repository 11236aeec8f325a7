// console/windows/wide_names.hpp: the program's CP932 names as the UTF-16
// that the system's calls take.
//
// Every name inside the program is CP932, as typed on the console; the
// system keeps names in UTF-16, which holds every CP932 character, so the
// conversion is exact both ways.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace console {

// A typed name is at most 126 CP932 bytes, so at most 126 UTF-16 units; a
// name made from one (a save's new file) or joined to a folder fits too.
inline constexpr std::size_t WideNameSize = 1024;
using WideName = std::array<wchar_t, WideNameSize>;

inline constexpr unsigned Cp932CodePage = 932;

// Writes name (CP932; it ends at its first NUL or the end of the span) to
// out in UTF-16, NUL-terminated.  Returns false, out unspecified, when name
// holds bytes that are no CP932 character or out has no room.
[[nodiscard]] bool ToWideName(std::span<const char> name,
                              std::span<wchar_t> out);

}  // namespace console
