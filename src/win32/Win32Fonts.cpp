/*
 * Chooses a family the system has: the designed face, else the first installed of three Japanese
 * interface fonts, else the designed name again.
 */
#include "win32/Win32Fonts.h"

#include <windows.h>

namespace velnor {

namespace {

bool HasFamily(const std::wstring& family) {
  // lfFaceName needs room for the terminating null, so a longer name counts as absent.
  if (family.size() >= LF_FACESIZE) return false;
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  family.copy(wanted.lfFaceName, family.size());
  HDC screen = GetDC(nullptr);
  bool found = false;
  EnumFontFamiliesExW(
      screen, &wanted,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM seen) -> int {
        *reinterpret_cast<bool*>(seen) = true;  // NOLINT(performance-no-int-to-ptr)
        // One match is enough: returning 0 ends the enumeration.
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

}  // namespace

std::wstring InstalledFamily(const std::wstring& designed) {
  if (HasFamily(designed)) return designed;
  for (const wchar_t* fallback : {L"Yu Gothic UI", L"Meiryo UI", L"Noto Sans CJK JP"}) {
    if (HasFamily(fallback)) return fallback;
  }
  return designed;
}

}  // namespace velnor
