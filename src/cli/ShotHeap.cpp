#include "cli/ShotHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace velnor {

namespace {

// Room for the largest shot's blocks without growing the heap again: the
// screen reply, a second copy of it and the encoder's tables of a 4K screen
// are about 100 MB. Only address space: pages exist once they are touched.
constexpr std::size_t kReserve = std::size_t{256} << 20;
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

}  // namespace

// On a virtual machine every 4 KiB page fault is expensive, and a shot
// touches 15 to 25 MB of fresh memory. Large blocks normally get their own
// fresh mapping each (and an unmapping at the end); here every block comes
// from the heap instead, and the heap is reserved at once and marked for
// huge pages, so each 2 MiB of it costs one fault.
void PrepareShotHeap() {
  mallopt(M_MMAP_MAX, 0);
  // The PNG encoder's worker threads would otherwise each get an arena of
  // their own, fresh small pages outside this heap.
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  auto* const start = static_cast<char*>(sbrk(0));
  // Growing the heap by the reserve and giving it back to malloc leaves the
  // reserve mapped (no trimming) and untouched.
  // (volatile: the compiler may drop a malloc that is freed unused.)
  void* volatile block = std::malloc(kReserve);
  std::free(block);
  const auto begin = reinterpret_cast<std::uintptr_t>(start);
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  if (end > first) {
    // Advice only: without it the heap simply stays in small pages.
    madvise(start + (first - begin), end - first, MADV_HUGEPAGE);
  }
}

}  // namespace velnor
