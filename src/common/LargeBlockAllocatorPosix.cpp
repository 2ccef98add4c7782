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
  // Map a huge page more than needed, so that every 2 MiB of the block can
  // be one page.
  void* mapped =
      mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  // The block keeps the part that starts on the first huge-page boundary;
  // the lead before it and the rest of the spare page after it go back.
  auto* const base = static_cast<char*>(mapped);
  const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
  const std::size_t lead = ((begin + kHugePage - 1) & ~(kHugePage - 1)) - begin;
  char* const start = base + lead;
  if (lead > 0) munmap(base, lead);
  munmap(start + size, kHugePage - lead);
  // Advice only: without it the block simply uses small pages.
  madvise(start, size, MADV_HUGEPAGE);
  return start;
}

void LargeBlock::Release(void* block, std::size_t bytes) noexcept {
  if (block != nullptr) munmap(block, MappedSize(bytes));
}

}  // namespace velnor
