#pragma once
// The shot counter stored on its own, after each shot that took a number:
// the program may end without its close (a killed process, a display
// connection whose loss ends it at once), and the next run must not start
// again at a number whose file exists.

#include <cstdint>
#include <string>

namespace velnor {

// What stands at the settings file's path.
enum class SettingsFileState {
  Missing,     // nothing: a new file may be made
  Readable,    // a regular file (or a link to one) this user can read
  Unreadable,  // something that cannot be read, or no regular file: never written over
};
SettingsFileState ProbeSettingsFile(const std::string& path);

// Rewrites only the counter's value in the settings file at `path`, in one
// atomic replace, leaving every other line's bytes as they are. A missing
// file is made with every other key as a missing file reads, so that the
// next start sees nothing else change. Returns false, writing nothing, when
// the file is there but cannot be read. Throws ESettingsWriteError when the
// replace fails (the file on disk is then as it was).
bool StoreShotCount(const std::string& path, std::int32_t count);

}  // namespace velnor
