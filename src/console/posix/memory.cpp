// console/posix/memory.cpp: zeroed blocks as anonymous mappings.
#include "console/memory.hpp"

#include <sys/mman.h>

namespace console {

void* TakeZeroedBlock(std::size_t size) noexcept {
  void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // A failed mmap gives MAP_FAILED, not null; a size of zero fails too.
  return block == MAP_FAILED ? nullptr : block;
}

// Takes the block's full size again: a smaller one can leave its tail mapped.
void GiveBackBlock(void* block, std::size_t size) noexcept {
  (void)::munmap(block, size);
}

}  // namespace console
