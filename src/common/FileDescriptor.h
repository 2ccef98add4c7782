#pragma once
// An open file descriptor that is closed on every way out of its scope.

#include <unistd.h>

namespace velnor {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return fd_; }
  // Hands the descriptor to the caller, who closes it.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now; false when the close reports an error (a write that some
  // file systems report only here).
  bool Close() { return ::close(Release()) == 0; }

 private:
  int fd_;
};

}  // namespace velnor
