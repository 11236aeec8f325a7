// console/windows/handles.cpp: bytes written to a handle of the system.
#include "console/windows/handles.hpp"

#include <algorithm>

namespace console {

bool WriteAllTo(HANDLE h, std::span<const char> bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min(bytes.size(), MaxTransfer));
    if (!::WriteFile(h, bytes.data(), chunk, &written, nullptr) ||
        written == 0) {
      return false;
    }
    bytes = bytes.subspan(written);
  }
  return true;
}

}  // namespace console
