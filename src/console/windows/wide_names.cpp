// console/windows/wide_names.cpp: the program's CP932 names as UTF-16.
#include "console/windows/wide_names.hpp"

#include <windows.h>

#include <algorithm>

namespace console {

bool ToWideName(std::span<const char> name, std::span<wchar_t> out) {
  // The name ends at its first NUL or, without one, at the end of the span, as with the cut view
  // RunProgram passes.
  const auto end = std::find(name.begin(), name.end(), '\0');
  const auto length = static_cast<int>(end - name.begin());
  if (out.empty()) return false;
  // MultiByteToWideChar fails on a length of 0, so an empty name is answered here, as a success.
  if (length == 0) {
    out[0] = L'\0';
    return true;
  }
  const int room =
      static_cast<int>(std::min<std::size_t>(out.size() - 1, WideNameSize));
  // With MB_ERR_INVALID_CHARS, bytes that are no CP932 character fail the call instead of turning
  // into another name.
  const int written =
      ::MultiByteToWideChar(Cp932CodePage, MB_ERR_INVALID_CHARS, name.data(),
                            length, out.data(), room);
  if (written <= 0) return false;
  out[static_cast<std::size_t>(written)] = L'\0';
  return true;
}

}  // namespace console
