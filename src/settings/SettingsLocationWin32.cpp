#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <cwctype>

#include "common/WideText.h"
#include "settings/ExistingFolder.h"
#include "settings/SettingsLocation.h"
#include "settings/SettingsLocationSystem.h"

namespace velnor {
namespace {

// A known folder of this user or of the system, in the program's spelling;
// empty when the system has none.
std::string KnownFolder(REFKNOWNFOLDERID id, DWORD flags = KF_FLAG_DEFAULT) {
  PWSTR path = nullptr;
  std::string folder;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, flags, nullptr, &path))) {
    folder = PathFromWide(path);
  }
  ::CoTaskMemFree(path);
  return folder;
}

std::string WithFinalSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Folder names compare without regard to case and to the kind of slash.
std::wstring FoldedFolder(const std::string& folder) {
  std::wstring wide = WideFromUtf8(WithFinalSlash(folder));
  for (wchar_t& c : wide) c = c == L'\\' ? L'/' : static_cast<wchar_t>(std::towlower(c));
  return wide;
}

bool IsAbsolute(const std::string& path) {
  return (path.size() >= 3 && path[1] == ':' && (path[2] == '/' || path[2] == '\\')) ||
         path.starts_with("//") || path.starts_with("\\\\");
}

}  // namespace

bool IsSystemProgramFolder(const std::string& exeDir, const std::string& installBinDir) {
  if (exeDir.empty() || !IsAbsolute(exeDir)) return false;
  const std::wstring folder = FoldedFolder(exeDir);
  if (!installBinDir.empty() && folder == FoldedFolder(installBinDir)) return true;
  // Folders the installer or an administrator owns: writable there means
  // running with raised rights, not a portable copy. The user's own program
  // folder (%LOCALAPPDATA%\Programs, where the installer puts the program
  // without administrator rights) is writable, but its contents are the
  // installer's too: an update or the uninstaller would take settings
  // kept there with them.
  std::string userPrograms = KnownFolder(FOLDERID_UserProgramFiles, KF_FLAG_DONT_VERIFY);
  if (userPrograms.empty()) {
    const std::string local = KnownFolder(FOLDERID_LocalAppData);
    if (!local.empty()) userPrograms = WithFinalSlash(local) + "Programs";
  }
  for (const std::string& system :
       {KnownFolder(FOLDERID_ProgramFiles), KnownFolder(FOLDERID_ProgramFilesX86),
        KnownFolder(FOLDERID_Windows), userPrograms}) {
    if (!system.empty() && folder.starts_with(FoldedFolder(system))) return true;
  }
  return false;
}

std::string UserConfigHome() { return KnownFolder(FOLDERID_RoamingAppData); }

std::string UserCacheHome() { return KnownFolder(FOLDERID_LocalAppData); }

bool MayWriteInto(const std::string& folder) {
  // The rights on a folder are only known by trying: a file that is gone
  // again as soon as it is closed.
  std::wstring probe = WideFromUtf8(WithFinalSlash(folder));
  probe += L".velnor-write-test-" + std::to_wstring(::GetCurrentProcessId());
  const HANDLE file = ::CreateFileW(
      probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

bool PathExists(const std::string& path) {
  return ::GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string DefaultOutputFolder(const std::string& exeDir) {
  if (!IsSystemProgramFolder(exeDir, InstalledBinDir())) return exeDir;
  for (const std::string& candidate :
       {KnownFolder(FOLDERID_Pictures), KnownFolder(FOLDERID_Profile)}) {
    if (IsExistingFolder(candidate)) return WithFinalSlash(candidate);
  }
  return exeDir;
}

void CreateFoldersFor(const std::string& filePath) {
  // A drive ("C:") or a share ("//server/share") is no folder to create:
  // failures there are left to the folders below.
  for (auto slash = filePath.find('/', 1); slash != std::string::npos;
       slash = filePath.find('/', slash + 1)) {
    const std::string folder = filePath.substr(0, slash);
    ::CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr);
  }
}

}  // namespace velnor
