#pragma once
// The growable array behind a PNG object's chunk list. The list owns its
// items: dropping one frees it.

#include <cstdint>
#include <memory>
#include <vector>

#include "writers/png/TChunk.h"

namespace velnor {

class TPNGObject;

class TPNGPointerList {
 public:
  explicit TPNGPointerList(TPNGObject* owner) : owner_(owner) {}
  virtual ~TPNGPointerList();
  TPNGPointerList(const TPNGPointerList&) = delete;
  TPNGPointerList& operator=(const TPNGPointerList&) = delete;

  TPNGObject* Owner() const { return owner_; }
  std::uint32_t Count() const { return static_cast<std::uint32_t>(items_.size()); }
  // Makes the list exactly `count` long: items past the end are freed, new
  // places hold no item.
  void SetCount(std::uint32_t count);
  // Appends `item` as the last item.
  void Add(std::unique_ptr<TChunk> item);
  // The item at `index`, or none past the last one.
  TChunk* Item(std::uint32_t index) const;

 private:
  TPNGObject* owner_;
  std::vector<std::unique_ptr<TChunk>> items_;
};

}  // namespace velnor
