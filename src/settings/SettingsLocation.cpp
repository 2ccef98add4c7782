#include "settings/SettingsLocation.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace velnor {
namespace {

std::string& TestingOverride() {
  static std::string path;
  return path;
}

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (IsAbsolute(home)) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && IsAbsolute(found->pw_dir)) {
    return found->pw_dir;
  }
  return {};
}

}  // namespace

std::string UserConfigHome() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (IsAbsolute(config)) return config;
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  return home + (home.back() == '/' ? ".config" : "/.config");
}

std::string SettingsFilePath(const std::string& exeDir) {
  if (!TestingOverride().empty()) return TestingOverride();
  const std::string beside = exeDir + "setting.ini";
  if (!exeDir.empty() &&
      (::access(exeDir.c_str(), W_OK) == 0 || ::access(beside.c_str(), F_OK) == 0)) {
    return beside;
  }
  const std::string config = UserConfigHome();
  if (config.empty()) return beside;
  return config + "/VelnorTOOL/setting.ini";
}

void CreateFoldersFor(const std::string& filePath) {
  for (auto slash = filePath.find('/', 1); slash != std::string::npos;
       slash = filePath.find('/', slash + 1)) {
    const std::string folder = filePath.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
  }
}

void SetSettingsFilePathForTesting(const std::string& path) { TestingOverride() = path; }

}  // namespace velnor
