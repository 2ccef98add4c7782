#include "settings/SettingsLocation.h"

#include "settings/SettingsLocationSystem.h"

namespace velnor {
namespace {

std::string& TestingOverride() {
  static std::string path;
  return path;
}

}  // namespace

std::string InstalledBinDir() {
  // Set by the install rules from the configured install prefix.
#ifdef VELNOR_INSTALL_BINDIR
  return VELNOR_INSTALL_BINDIR;
#else
  return {};
#endif
}

std::string SettingsFilePath(const std::string& exeDir) {
  if (!TestingOverride().empty()) return TestingOverride();
  std::string beside = exeDir + "setting.ini";
  if (!exeDir.empty() && !IsSystemProgramFolder(exeDir, InstalledBinDir()) &&
      (MayWriteInto(exeDir) || PathExists(beside))) {
    return beside;
  }
  const std::string config = UserConfigHome();
  // No home folder at all: beside the program is the only place left.
  if (config.empty()) return beside;
  return config + "/VelnorTOOL/setting.ini";
}

void SetSettingsFilePathForTesting(const std::string& path) { TestingOverride() = path; }

}  // namespace velnor
