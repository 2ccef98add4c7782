#pragma once
// The fourteen keys of setting.ini, in the order they are read and written,
// and the correction the interval gets after loading.

#include <array>
#include <string>
#include <string_view>

namespace velnor {

enum class SettingKind { Integer, Text, Boolean };

struct SettingKey {
  std::string_view section;
  std::string_view key;
  SettingKind kind;
  std::string_view fallback;  // the value a missing key reads as
};

inline constexpr std::array<SettingKey, 14> kSettingKeys{{
    {"Image", "Format", SettingKind::Integer, "0"},
    {"Image", "Quality", SettingKind::Text, "100"},
    {"Image", "Cursor", SettingKind::Boolean, "0"},
    {"Save", "Count", SettingKind::Integer, "1"},
    {"Save", "Path", SettingKind::Text, ""},
    {"Save", "File", SettingKind::Integer, "1"},
    {"Save", "Name", SettingKind::Text, "ScreenShot"},
    {"Save", "Clear", SettingKind::Boolean, "1"},
    {"Other", "Page", SettingKind::Integer, "3"},
    {"Other", "Timer", SettingKind::Boolean, "0"},
    {"Other", "Interval", SettingKind::Text, "2"},
    {"Other", "Active", SettingKind::Boolean, "0"},
    {"Other", "Auto", SettingKind::Boolean, "0"},
    {"Other", "Startup", SettingKind::Boolean, "0"},
}};

// The interval text after loading: 0 becomes "1", above 600 becomes "600",
// any other integer (negative ones too) stays as written. Throws
// EConvertError when the text is not an integer, the empty text included.
std::string CorrectedIntervalText(std::string_view text);

}  // namespace velnor
