/*
 * Creates a private System V segment, attaches it here, attaches it at the X server with a checked
 * request, then marks it for removal. ShmSegment holds the mapping and the server id, and its
 * destructor detaches both sides. A failure before the object exists undoes what was done and
 * returns null.
 */
#include "platform/ShmSegment.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/XcbReply.h"

namespace velnor {

std::shared_ptr<ShmSegment> ShmSegment::Create(std::shared_ptr<XcbConnection> connection,
                                               std::size_t size) {
  // A zero size gives null without touching the kernel or the server.
  if (size == 0) return nullptr;
  const int shmId = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (shmId < 0) return nullptr;
  void* address = shmat(shmId, nullptr, 0);
  // shmat's failure value is the address -1.
  if (reinterpret_cast<std::intptr_t>(address) == -1) {
    shmctl(shmId, IPC_RMID, nullptr);
    return nullptr;
  }
  xcb_connection_t* c = connection->Get();
  const xcb_shm_seg_t id = xcb_generate_id(c);
  // Checked, so we know the server holds it before the id is removed.
  XcbError error(
      xcb_request_check(c, xcb_shm_attach_checked(c, id, static_cast<std::uint32_t>(shmId), 0)));
  // Marked for removal whether or not the server attached, so the failure path below only needs to
  // detach.
  shmctl(shmId, IPC_RMID, nullptr);
  if (error != nullptr || xcb_connection_has_error(c) != 0) {
    shmdt(address);
    return nullptr;
  }
  try {
    return std::shared_ptr<ShmSegment>(
        new ShmSegment(std::move(connection), static_cast<std::uint8_t*>(address), size, id));
  } catch (...) {
    // The server already holds the segment, so it is detached there as well before rethrowing.
    xcb_shm_detach(c, id);
    xcb_flush(c);
    shmdt(address);
    throw;
  }
}

ShmSegment::ShmSegment(std::shared_ptr<XcbConnection> connection, std::uint8_t* data,
                       std::size_t size, xcb_shm_seg_t id)
    : connection_(std::move(connection)), data_(data), size_(size), id_(id) {}

ShmSegment::~ShmSegment() {
  xcb_shm_detach(connection_->Get(), id_);
  xcb_flush(connection_->Get());
  shmdt(data_);
}

}  // namespace velnor
