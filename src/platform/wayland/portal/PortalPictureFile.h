#pragma once
// The picture file the desktop portal names in its answer, taken over by
// this program: read, then removed. Some portal back ends write it where any
// user can create files (one backend uses a fixed name in /tmp), so whoever
// got there first could have put a file, a link or a pipe at that name to
// read the shots or to have this program remove a file of theirs. Only the
// user's own regular file with one name is read and removed.

#include <cstdint>
#include <string>
#include <vector>

namespace velnor {

struct PortalPicture {
  enum class Problem {
    None,        // `bytes` holds the file; it has been removed
    CannotOpen,  // opening failed for a reason of the system's (systemError)
    Link,        // a symbolic link
    NotRegular,  // a folder, a pipe, a device, a socket
    OtherOwner,  // a file of another user
    SharedFile,  // a file with more than one name (a hard link)
    CannotRead,  // reading failed (systemError)
  };
  Problem problem = Problem::None;
  int systemError = 0;
  std::vector<std::uint8_t> bytes;
};

// Reads the file at `path` and removes it, when it is this user's own regular
// file with one link; otherwise leaves it alone and says why. The name is
// removed only while it still names the file that was read.
PortalPicture TakePortalPicture(const std::string& path);

}  // namespace velnor
