#pragma once
// An allocator for buffers of a screen's size that are filled as soon as
// they exist (the PNG writer's pixel store). Such a block gets its own
// mapping of whole 2 MiB pages where the system offers huge pages on
// request: on a virtual machine, first touching 6 MB in 4 KiB pages costs
// tens of milliseconds, in 2 MiB pages under one. Small blocks come from the
// ordinary heap.

#include <cstddef>
#include <memory>
#include <new>

namespace velnor {

// The mapping behind one large block. Allocate throws std::bad_alloc.
class LargeBlock {
 public:
  // From this size on a block gets its own mapping.
  static constexpr std::size_t kOwnMappingFrom = std::size_t{2} << 20;
  static void* Allocate(std::size_t bytes);
  static void Release(void* block, std::size_t bytes) noexcept;
};

template <class T>
class LargeBlockAllocator {
 public:
  using value_type = T;

  LargeBlockAllocator() noexcept = default;
  template <class U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < LargeBlock::kOwnMappingFrom) return std::allocator<T>().allocate(n);
    return static_cast<T*>(LargeBlock::Allocate(bytes));
  }

  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < LargeBlock::kOwnMappingFrom) {
      std::allocator<T>().deallocate(p, n);
    } else {
      LargeBlock::Release(p, bytes);
    }
  }

  template <class U>
  friend bool operator==(const LargeBlockAllocator&, const LargeBlockAllocator<U>&) noexcept {
    return true;
  }
};

}  // namespace velnor
