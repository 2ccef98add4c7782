#include "settings/CountStore.h"

#include "settings/IniFile.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "settings/SettingsErrors.h"
#include "settings/SettingsLocation.h"

namespace velnor {

SettingsFileState ProbeSettingsFile(const std::string& path) {
  try {
    return ReadSettingsFileIfAny(path) ? SettingsFileState::Readable : SettingsFileState::Missing;
  } catch (const ESettingsReadError&) {
    return SettingsFileState::Unreadable;
  }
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
