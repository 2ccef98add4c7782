#include "settings/SettingsLocation.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "settings/ExistingFolder.h"
#include "settings/SettingsLocationSystem.h"

namespace velnor {
namespace {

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

std::string WithFinalSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// The folder as the kernel names it, so that a bindir reached through a
// symbolic link (/bin on a merged-/usr system) still matches the path that
// /proc/self/exe reports; the text unchanged when it cannot be resolved.
std::string ResolvedFolder(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::canonical(folder, error);
  return error ? folder : resolved.string();
}

// An XDG base folder: `variable` when it holds an absolute path (a relative
// one would depend on the working folder, so it counts as unset), else
// `inHome` in the home folder.
std::string XdgBaseFolder(const char* variable, const char* inHome) {
  const char* set = std::getenv(variable);
  if (IsAbsolute(set)) return set;
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  return home + (home.back() == '/' ? "" : "/") + inHome;
}

}  // namespace

bool IsSystemProgramFolder(const std::string& exeDir, const std::string& installBinDir) {
  if (exeDir.empty() || exeDir[0] != '/') return false;
  const std::string folder = WithFinalSlash(exeDir);
  if (folder == "/") return true;
  if (!installBinDir.empty() && (folder == WithFinalSlash(installBinDir) ||
                                 folder == WithFinalSlash(ResolvedFolder(installBinDir)))) {
    return true;
  }
  // Folders owned by the package manager or an administrator: writable
  // there means running as root, not a portable copy.
  for (std::string_view system : {"/usr/", "/opt/", "/bin/", "/sbin/", "/snap/"}) {
    if (folder.starts_with(system)) return true;
  }
  return false;
}

std::string UserConfigHome() { return XdgBaseFolder("XDG_CONFIG_HOME", ".config"); }

std::string UserCacheHome() { return XdgBaseFolder("XDG_CACHE_HOME", ".cache"); }

bool MayWriteInto(const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; }

bool PathExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

namespace {

// XDG_PICTURES_DIR from user-dirs.dirs: a line XDG_PICTURES_DIR="$HOME/..."
// or an absolute path in quotes; empty when the file does not name one.
std::string PicturesFolderFromUserDirs(const std::string& home) {
  const std::string config = UserConfigHome();
  if (config.empty()) return {};
  std::FILE* file = std::fopen((config + "/user-dirs.dirs").c_str(), "re");
  if (file == nullptr) return {};
  std::string found;
  char line[4096];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    std::string_view text(line);
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    if (!text.starts_with(kKey)) continue;
    text.remove_prefix(kKey.size());
    const auto close = text.find('"');
    if (close == std::string_view::npos) continue;
    std::string value(text.substr(0, close));
    if (value.starts_with("$HOME")) value.replace(0, 5, home);
    if (!value.empty() && value[0] == '/') found = value;
  }
  std::fclose(file);
  return found;
}

}  // namespace

std::string DefaultOutputFolder(const std::string& exeDir) {
  if (!IsSystemProgramFolder(exeDir, InstalledBinDir())) return exeDir;
  const std::string home = HomeFolder();
  if (home.empty()) return exeDir;
  for (const std::string& candidate : {PicturesFolderFromUserDirs(home), home + "/Pictures"}) {
    if (IsExistingFolder(candidate)) return WithFinalSlash(candidate);
  }
  return WithFinalSlash(home);
}

void CreateFoldersFor(const std::string& filePath) {
  for (auto slash = filePath.find('/', 1); slash != std::string::npos;
       slash = filePath.find('/', slash + 1)) {
    const std::string folder = filePath.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
  }
}

}  // namespace velnor
