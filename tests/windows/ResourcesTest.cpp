// The Windows program's resources, linked into this test as into the
// program: the icons load at every size the shell asks for, the version
// reads back, and the manifest takes effect (common controls 6) and asks for
// per-monitor pixels and no elevation.

#include <gtest/gtest.h>
#include <windows.h>

#include <cwctype>

#include <string>
#include <vector>

#include "ResourceIds.h"

namespace velnor {
namespace {

std::wstring OwnPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// A function of `module` looked up by name; null where the system has none.
template <typename Function>
Function Lookup(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

TEST(ResourcesTest, IconsLoadAtTheShellsSizes) {
  for (int id : {VELNOR_ICON_PROGRAM, VELNOR_ICON_CAPTURE}) {
    for (int size : {16, 32, 48}) {
      auto* icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                                 IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
      ASSERT_NE(icon, nullptr) << "icon " << id << " at " << size;
      ICONINFO info{};
      ASSERT_TRUE(GetIconInfo(icon, &info));
      BITMAP colour{};
      ASSERT_NE(info.hbmColor, nullptr) << "icon " << id << " at " << size;
      GetObjectW(info.hbmColor, sizeof colour, &colour);
      EXPECT_EQ(colour.bmWidth, size);
      EXPECT_EQ(colour.bmHeight, size);
      DeleteObject(info.hbmColor);
      DeleteObject(info.hbmMask);
      DestroyIcon(icon);
    }
  }
}

TEST(ResourcesTest, VersionReadsBack) {
  const std::wstring path = OwnPath();
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  ASSERT_NE(size, 0u);
  std::vector<char> data(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, 1));
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
  EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(0, 1));
  struct Case {
    const wchar_t* key;
    const wchar_t* value;
  };
  for (const Case& c : {Case{L"ProductName", L"VelnorTOOL"}, Case{L"FileVersion", L"1.0.1.0"},
                        Case{L"OriginalFilename", L"VelnorTOOL.exe"}}) {
    const std::wstring query = std::wstring(L"\\StringFileInfo\\041103A4\\") + c.key;
    wchar_t* text = nullptr;
    ASSERT_TRUE(
        VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&text), &length))
        << "no " << std::string(query.begin(), query.end());
    EXPECT_EQ(std::wstring(text), c.value);
  }
  // Japanese, code page 932, in the table that names the string block and
  // as the resource's own language.
  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0411);
  EXPECT_EQ(translation[1], 932);
  EXPECT_NE(FindResourceExW(nullptr, MAKEINTRESOURCEW(16) /* RT_VERSION */,
                            MAKEINTRESOURCEW(VS_VERSION_INFO),
                            MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)),
            nullptr);
}

TEST(ResourcesTest, ManifestBringsCommonControlsSix) {
  // Version 6 is not the system folder's library but the side-by-side
  // assembly that the manifest names.
  HMODULE controls = LoadLibraryW(L"comctl32.dll");
  ASSERT_NE(controls, nullptr);
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(controls, path.data(), static_cast<DWORD>(path.size())));
  for (wchar_t& c : path) c = static_cast<wchar_t>(towlower(c));
  EXPECT_NE(path.find(L"\\winsxs\\"), std::wstring::npos) << std::string(path.begin(), path.end());
  EXPECT_NE(path.find(L"common-controls_6595b64144ccf1df_6."), std::wstring::npos)
      << std::string(path.begin(), path.end());
}

// What Wine does not act on (it reports per-monitor pixels with or without
// the manifest, and never elevates), read from the manifest the system gets.
TEST(ResourcesTest, ManifestAsksForPerMonitorPixelsAndNoElevation) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr);
  const auto* text = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
  const std::string manifest(text, SizeofResource(nullptr, found));
  for (
      const char* setting :
      {R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)",
       R"(<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>)",
       R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>)"}) {
    EXPECT_NE(manifest.find(setting), std::string::npos) << setting;
  }
}

}  // namespace
}  // namespace velnor
