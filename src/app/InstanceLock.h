#pragma once
// The per-user single-instance lock: an exclusive flock on a lock file in the
// user's runtime folder. The kernel drops the lock when the holding process
// ends, crash included, so a stale file never blocks the next start.

#include <string>

namespace velnor {

class InstanceLock {
 public:
  enum class Result {
    Acquired,     // this process is the one copy
    Busy,         // another process holds the lock
    Unavailable,  // the lock file could not be used; run without the guard
  };

  // $XDG_RUNTIME_DIR/VelnoreTool.lock, or /tmp/VelnoreTool-UID.lock when the
  // runtime folder is not set.
  static std::string DefaultPath();

  explicit InstanceLock(std::string path = DefaultPath());
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock without waiting. The descriptor stays open (and the lock
  // held) until this object is destroyed; it is not inherited by programs
  // this process starts.
  Result TryAcquire();

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace velnor
