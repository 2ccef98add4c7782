#pragma once
// A System V shared-memory segment that the X server writes screen images
// into. Marked for removal as soon as both sides are attached, so the kernel
// frees it when the last side lets go, even if the program dies.

#include <cstddef>
#include <cstdint>
#include <memory>

#include <xcb/shm.h>

#include "platform/XcbConnection.h"

namespace velnor {

class ShmSegment {
 public:
  // A segment of `size` bytes attached here and at the server; null when the
  // server cannot share memory with us (a remote display, no permission).
  static std::shared_ptr<ShmSegment> Create(std::shared_ptr<XcbConnection> connection,
                                            std::size_t size);

  ~ShmSegment();
  ShmSegment(const ShmSegment&) = delete;
  ShmSegment& operator=(const ShmSegment&) = delete;

  std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  xcb_shm_seg_t Id() const { return id_; }

 private:
  ShmSegment(std::shared_ptr<XcbConnection> connection, std::uint8_t* data, std::size_t size,
             xcb_shm_seg_t id);

  std::shared_ptr<XcbConnection> connection_;
  std::uint8_t* data_;
  std::size_t size_;
  xcb_shm_seg_t id_;
};

}  // namespace velnor
