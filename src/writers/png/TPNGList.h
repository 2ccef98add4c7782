#pragma once
// A PNG object's chunks in file order, with access by chunk class.

#include <cstdint>
#include <memory>

#include "writers/png/TPNGPointerList.h"

namespace velnor {

class TPNGList final : public TPNGPointerList {
 public:
  using TPNGPointerList::TPNGPointerList;

  // The item at `index` if it is a chunk of class T, otherwise none.
  template <class T>
  T* ItemAs(std::uint32_t index) const {
    return dynamic_cast<T*>(Item(index));
  }

  // The first chunk of class T, or none.
  template <class T>
  T* FindChunk() const {
    for (std::uint32_t i = 0; i < Count(); ++i) {
      if (auto* chunk = ItemAs<T>(i)) return chunk;
    }
    return nullptr;
  }

  // Creates a chunk of class T for the owning image and appends it.
  template <class T>
  T& AddChunk() {
    auto chunk = std::make_unique<T>(*Owner());
    T& added = *chunk;
    Add(std::move(chunk));
    return added;
  }
};

}  // namespace velnor
