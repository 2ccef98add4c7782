#include "settings/CountStore.h"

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

bool CountStore::Store(std::int32_t count) {
  const std::optional<FileStamp> before = StampOf(path_);
  if (!ini_ || !before || *before != stamp_) {
    ini_.reset();
    const SettingsFileState state = ProbeSettingsFile(path_);
    if (state == SettingsFileState::Unreadable) return false;
    if (state == SettingsFileState::Missing) CreateFoldersFor(path_);
    IniFile ini(path_);
    // A new file gets the layout the close gives one, with the values a
    // missing file reads as.
    if (state == SettingsFileState::Missing) WriteSettings(ini, ReadSettings(ini));
    ini_.emplace(std::move(ini));
  }
  ini_->WriteInteger(kCountKey.section, kCountKey.key, count);
  try {
    ini_->Flush();
  } catch (...) {
    // The file on disk is as it was; its next store reads it again.
    ini_.reset();
    throw;
  }
  // What stands there now is what this store wrote. A stamp that cannot be
  // taken leaves nothing to compare with: the next store reads the file.
  const std::optional<FileStamp> after = StampOf(path_);
  if (after) {
    stamp_ = *after;
  } else {
    ini_.reset();
  }
  return true;
}

bool StoreShotCount(const std::string& path, std::int32_t count) {
  return CountStore(path).Store(count);
}

}  // namespace velnor
