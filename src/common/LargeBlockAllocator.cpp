#include "common/LargeBlockAllocator.h"

#include <sys/mman.h>

#include <cstdint>

namespace velnor {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

// Whole huge pages (0 for a size that would not fit).
std::size_t MappedSize(std::size_t bytes) {
  if (bytes > static_cast<std::size_t>(-1) - kHugePage) return 0;
  return (bytes + kHugePage - 1) & ~std::size_t{kHugePage - 1};
}

}  // namespace

// The block is mapped in whole huge pages: a tail in small pages would cost
// a fault per 4 KiB again (half a megabyte of tail costs more than all the
// huge pages together), for at most 2 MiB more memory while the block lives.
void* LargeBlock::Allocate(std::size_t bytes) {
  const std::size_t size = MappedSize(bytes);
  if (size < bytes || size > static_cast<std::size_t>(-1) - kHugePage) throw std::bad_alloc();
  // Map a huge page more than needed, then keep the part that starts on a
  // huge-page boundary, so that every 2 MiB of the block can be one page.
  void* mapped =
      mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t start = (begin + kHugePage - 1) & ~(kHugePage - 1);
  if (start > begin) munmap(mapped, start - begin);
  const std::uintptr_t end = begin + size + kHugePage;
  if (end > start + size) munmap(reinterpret_cast<void*>(start + size), end - (start + size));
  // Advice only: without it the block simply uses small pages.
  madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(start);
}

void LargeBlock::Release(void* block, std::size_t bytes) noexcept {
  if (block != nullptr) munmap(block, MappedSize(bytes));
}

}  // namespace velnor
