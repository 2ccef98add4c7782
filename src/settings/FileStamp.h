#pragma once
// What tells one state of a file on disk from another without reading it:
// which file stands at the path (device and file number), its size and the
// times of its last change. A file written again, replaced, edited in
// place or given other permissions shows a different stamp.

#include <cstdint>
#include <optional>
#include <string>

namespace velnor {

struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // the content's last change, in the system's units
  std::int64_t changed = 0;   // the last change of the entry itself (0 where not kept)
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file `path` leads to (through links); none when there is
// nothing or it cannot be looked at.
std::optional<FileStamp> StampOf(const std::string& path);

}  // namespace velnor
