#include "common/LargeBlockAllocator.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace velnor {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

std::size_t PageRounded(std::size_t bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

}  // namespace

void* LargeBlock::Allocate(std::size_t bytes) {
  const std::size_t size = PageRounded(bytes);
  if (size < bytes || size > static_cast<std::size_t>(-1) - kHugePage) throw std::bad_alloc();
  // Map a huge page more than needed, then keep the part that starts on a
  // huge-page boundary, so that every whole 2 MiB of the block can be one page.
  void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t start = (begin + kHugePage - 1) & ~(kHugePage - 1);
  if (start > begin) munmap(mapped, start - begin);
  const std::uintptr_t end = begin + size + kHugePage;
  if (end > start + size) munmap(reinterpret_cast<void*>(start + size), end - (start + size));
  // Only the whole huge pages: the rest stays in small pages, so the block
  // never holds more memory than its size (rounded to 4 KiB). Advice only;
  // without it the block simply uses small pages.
  const std::size_t whole = size & ~(kHugePage - 1);
  if (whole > 0) madvise(reinterpret_cast<void*>(start), whole, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(start);
}

void LargeBlock::Release(void* block, std::size_t bytes) noexcept {
  if (block != nullptr) munmap(block, PageRounded(bytes));
}

}  // namespace velnor
