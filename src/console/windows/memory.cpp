// console/windows/memory.cpp: zeroed blocks as committed virtual memory.
#include "console/memory.hpp"

#include <windows.h>

namespace console {

void* TakeZeroedBlock(std::size_t size) noexcept {
  return ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT,
                        PAGE_READWRITE);
}

void GiveBackBlock(void* block, std::size_t /*size*/) noexcept {
  (void)::VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace console
