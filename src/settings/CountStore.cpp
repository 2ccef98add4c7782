#include "settings/CountStore.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "common/FileDescriptor.h"
#include "settings/IniFile.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "settings/SettingsLocation.h"

namespace velnor {

SettingsFileState ProbeSettingsFile(const std::string& path) {
  // Without blocking: whatever stands at the path is only looked at.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return errno == ENOENT || errno == ENOTDIR ? SettingsFileState::Missing
                                               : SettingsFileState::Unreadable;
  }
  const FileDescriptor file(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return SettingsFileState::Unreadable;
  return SettingsFileState::Readable;
}

bool StoreShotCount(const std::string& path, std::int32_t count) {
  const SettingsFileState state = ProbeSettingsFile(path);
  if (state == SettingsFileState::Unreadable) return false;
  if (state == SettingsFileState::Missing) CreateFoldersFor(path);
  IniFile ini(path);
  // A new file gets the layout the close gives one, with the values a
  // missing file reads as.
  if (state == SettingsFileState::Missing) WriteSettings(ini, ReadSettings(ini));
  ini.WriteInteger(kCountKey.section, kCountKey.key, count);
  ini.Flush();
  return true;
}

}  // namespace velnor
