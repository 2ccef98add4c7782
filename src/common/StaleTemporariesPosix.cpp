/*
 * Deletes a folder's leftover temporary files that have gone unchanged for longer than
 * kStaleTemporaryAge. It returns the earliest time at which a still-young temporary will become
 * old enough, or 0 when there is none or the folder cannot be read. A file is removed only if it
 * passes every check: its name, being a regular file owned by the effective user, the optional
 * test on its first bytes, and a free non-blocking flock. The checks run on one descriptor, opened
 * relative to the folder's descriptor and confirmed to be the file that was stat'ed.
 */
#include "common/StaleTemporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/FileDescriptor.h"

namespace velnor {

namespace {

// Reads up to 16 bytes from offset 0 with pread, retrying when a signal interrupts it. A file
// shorter than 16 bytes gives a shorter view, and an empty file gives an empty one. A read error
// counts as no match.
bool HeadMatches(int fd, const std::function<bool(std::string_view)>& startsLikeOurs) {
  char head[16];
  ssize_t got = 0;
  do {
    got = ::pread(fd, head, sizeof head, 0);
  } while (got < 0 && errno == EINTR);
  return got >= 0 && startsLikeOurs(std::string_view(head, static_cast<std::size_t>(got)));
}

}  // namespace

std::time_t RemoveStaleTemporaries(const std::string& folder,
                                   const std::function<bool(std::string_view)>& isTemporaryName,
                                   const std::function<bool(std::string_view)>& startsLikeOurs) {
  // An empty folder means the current directory. O_DIRECTORY makes the open fail for anything that
  // is not a directory.
  const int folderFd =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return 0;
  // On success fdopendir owns folderFd, and closedir releases both. On failure the descriptor is
  // still ours to close.
  DIR* entries = ::fdopendir(folderFd);
  if (entries == nullptr) {
    ::close(folderFd);
    return 0;
  }
  const std::time_t now = std::time(nullptr);
  // 0 means no young temporary has been seen yet.
  std::time_t recheck = 0;
  while (const dirent* entry = ::readdir(entries)) {
    // Most names are the folder's pictures: the name alone turns them away,
    // without a system call.
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    if (!isTemporaryName(entry->d_name)) continue;
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW stats a link itself, so S_ISREG turns links away. An entry that vanished
    // since readdir is skipped.
    if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    // Too young to remove: the file is old enough one second past kStaleTemporaryAge. If that age
    // were 3600 and st_mtime were 1000, recheck would become 4601, and the smallest such time over
    // all files wins.
    if (now - info.st_mtime <= kStaleTemporaryAge) {
      const std::time_t old = info.st_mtime + kStaleTemporaryAge + 1;
      if (recheck == 0 || old < recheck) recheck = old;
      continue;
    }
    // O_NOFOLLOW refuses a link that took the name since the stat. O_NONBLOCK keeps the open from
    // waiting if a FIFO did.
    const FileDescriptor file(::openat(folderFd, entry->d_name,
                                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) continue;
    // The file looked at above, not one that took its name since.
    struct stat opened {};
    if (::fstat(file.Get(), &opened) != 0 || opened.st_ino != info.st_ino ||
        opened.st_dev != info.st_dev) {
      continue;
    }
    // An empty startsLikeOurs skips the content test.
    if (startsLikeOurs && !HeadMatches(file.Get(), startsLikeOurs)) continue;
    // A writer holding the lock keeps its file. A failed unlink is ignored.
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) == 0) ::unlinkat(folderFd, entry->d_name, 0);
  }
  ::closedir(entries);
  return recheck;
}

}  // namespace velnor
