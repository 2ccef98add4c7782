#include "settings/AtomicReplace.h"

#include <chrono>
#include <cstdint>

#include "common/StaleTemporaries.h"
#include "settings/AtomicReplaceSystem.h"

namespace velnor {
namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// ".setting.ini.tmp-": how every temporary name for `path` begins.
std::string TemporaryPrefix(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return "." + base + ".tmp-";
}

// A temporary name in the same folder, so that rename() stays on one file
// system and is atomic.
std::string TemporaryName(const std::string& path, unsigned attempt) {
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const auto ticks =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return folder + TemporaryPrefix(path) + std::to_string(atomic_replace::ProcessNumber()) + "-" +
         std::to_string((ticks ^ (ticks >> 20)) & 0xFFFFFF) + "-" + std::to_string(attempt);
}

// Removes the temporary files that earlier saves of `path` left behind when
// they were killed before their rename (a save keeps its temporary file
// locked until the rename).
void RemoveLeftovers(const std::string& path) {
  const std::string prefix = TemporaryPrefix(path);
  RemoveStaleTemporaries(FolderOf(path),
                         [&prefix](std::string_view name) { return name.starts_with(prefix); });
}

}  // namespace

bool IsWriteProtected(const std::string& path) {
  const std::string replaced = atomic_replace::ReplacedFile(path);
  return !replaced.empty() && atomic_replace::WriteProtected(replaced);
}

bool ReplaceFileAtomically(const std::string& path, std::string_view content) {
  // A link stays a link: the file it leads to is what gets replaced, from a
  // temporary file in that file's own folder.
  const std::string replaced = atomic_replace::ReplacedFile(path);
  if (replaced.empty()) return false;
  if (!atomic_replace::WriteAndRename(replaced, content, [&replaced](unsigned attempt) {
        return TemporaryName(replaced, attempt);
      })) {
    return false;
  }
  RemoveLeftovers(replaced);
  // Make the rename itself durable; a folder that cannot be synced changes
  // nothing about the file being complete.
  atomic_replace::SyncFolder(FolderOf(replaced));
  return true;
}

}  // namespace velnor
