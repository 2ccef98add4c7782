/*
 * Stores the chunk list's items as owning pointers in one vector.
 */
#include "writers/png/TPNGPointerList.h"

namespace velnor {

TPNGPointerList::~TPNGPointerList() = default;

// Shrinking destroys the dropped owners and frees their chunks; growing adds empty places.
void TPNGPointerList::SetCount(std::uint32_t count) { items_.resize(count); }

void TPNGPointerList::Add(std::unique_ptr<TChunk> item) { items_.push_back(std::move(item)); }

TChunk* TPNGPointerList::Item(std::uint32_t index) const {
  return index < items_.size() ? items_[index].get() : nullptr;
}

}  // namespace velnor
