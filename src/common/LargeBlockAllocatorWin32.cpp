#include <windows.h>

#include "common/LargeBlockAllocator.h"

namespace velnor {

// Reserved and committed in one piece; large pages would need a privilege
// that ordinary accounts do not have.
void* LargeBlock::Allocate(std::size_t bytes) {
  void* block =
      ::VirtualAlloc(nullptr, bytes == 0 ? 1 : bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void LargeBlock::Release(void* block, std::size_t /*bytes*/) noexcept {
  if (block != nullptr) ::VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace velnor
