#include "settings/AutostartEntry.h"

#include <unistd.h>

#include "common/ApplicationId.h"
#include "settings/AtomicReplace.h"
#include "settings/ExistingFolder.h"
#include "settings/SettingsErrors.h"
#include "settings/SettingsLocation.h"

namespace velnor {

namespace {

// The name earlier versions gave the entry: still found, so that unticking
// the box stops the start at login and ticking it leaves one entry.
std::string EarlierAutostartEntryPath() {
  const std::string config = UserConfigHome();
  if (config.empty()) return {};
  return config + "/autostart/VelnorTool.desktop";
}

}  // namespace

std::string AutostartEntryPath() {
  const std::string config = UserConfigHome();
  if (config.empty()) return {};
  return config + "/autostart/" + kApplicationId + ".desktop";
}

void WriteAutostartEntry(std::string_view exeName) {
  const std::string path = AutostartEntryPath();
  if (path.empty()) return;
  CreateFoldersFor(path);
  const std::string folder = path.substr(0, path.rfind('/'));
  if (!IsExistingFolder(folder) || ::access(folder.c_str(), W_OK | X_OK) != 0) return;
  if (!ReplaceFileAtomically(path, AutostartEntryText(exeName))) {
    throw EAutostartWriteError(path);
  }
  ::unlink(EarlierAutostartEntryPath().c_str());
}

void RemoveAutostartEntry() {
  for (const std::string& path : {AutostartEntryPath(), EarlierAutostartEntryPath()}) {
    if (!path.empty()) ::unlink(path.c_str());
  }
}

}  // namespace velnor
