#pragma once
// The shot counter stored on its own, after each shot that took a number:
// the program may end without its close (a killed process, a display
// connection whose loss ends it at once), and the next run must not start
// again at a number whose file exists.

#include <cstdint>
#include <optional>
#include <string>

#include "settings/FileStamp.h"
#include "settings/IniFile.h"

namespace velnor {

// What stands at the settings file's path.
enum class SettingsFileState {
  Missing,     // nothing: a new file may be made
  Readable,    // a regular file (or a link to one) this user can read
  Unreadable,  // something that cannot be read, or no regular file: never written over
};
SettingsFileState ProbeSettingsFile(const std::string& path);

// Stores the counter into the settings file at one path, again and again.
// Each store rewrites only the counter's value, in one atomic replace,
// leaving every other line's bytes as they are. The file as parsed is kept
// between stores and read again only when the file on disk is no longer
// the one last read or written here (another stamp: replaced, edited,
// touched), so that a large settings file is not read and parsed at every
// shot; what is written is the same as with a fresh read. (Only an edit
// in place that keeps the size and falls into the same tick of the file
// system's clock as this program's own store would go unseen; a program
// that saves by replacing the file never does.)
class CountStore {
 public:
  explicit CountStore(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

  // A missing file is made with every other key as a missing file reads,
  // so that the next start sees nothing else change. Returns false, writing
  // nothing, when the file is there but cannot be read. Throws
  // ESettingsWriteError when the replace fails (the file on disk is then as
  // it was).
  bool Store(std::int32_t count);

 private:
  std::string path_;
  std::optional<IniFile> ini_;  // the file as last read or written here
  FileStamp stamp_;             // the file on disk at that moment
};

// One store with a fresh read: CountStore(path).Store(count).
bool StoreShotCount(const std::string& path, std::int32_t count);

}  // namespace velnor
