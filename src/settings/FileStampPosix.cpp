/*
 * Builds a file's stamp from stat, following links, with both change times turned into whole
 * nanoseconds so that they compare as single numbers.
 */
#include <sys/stat.h>

#include "settings/FileStamp.h"

namespace velnor {

namespace {

std::int64_t Nanoseconds(const timespec& time) {
  // One second counts as 1000000000, so 2 s and 5 ns give 2000000005.
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                   static_cast<std::uint64_t>(info.st_size), Nanoseconds(info.st_mtim),
                   Nanoseconds(info.st_ctim)};
}

}  // namespace velnor
