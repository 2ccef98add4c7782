#pragma once
// The fourteen keys of setting.ini, in the order they are read and written:
// the one table of their sections, names, kinds and the values a missing
// key reads as. Settings.cpp loads and saves through it.

#include <array>
#include <string_view>

namespace velnor {

enum class SettingKind { Integer, Text, Boolean };

struct SettingKey {
  std::string_view section;
  std::string_view key;
  SettingKind kind;
  std::string_view fallback;  // the value a missing key reads as
};

inline constexpr SettingKey kFormatKey{"Image", "Format", SettingKind::Integer, "0"};
inline constexpr SettingKey kQualityKey{"Image", "Quality", SettingKind::Text, "100"};
inline constexpr SettingKey kCursorKey{"Image", "Cursor", SettingKind::Boolean, "0"};
inline constexpr SettingKey kCountKey{"Save", "Count", SettingKind::Integer, "1"};
inline constexpr SettingKey kPathKey{"Save", "Path", SettingKind::Text, ""};
inline constexpr SettingKey kFileKey{"Save", "File", SettingKind::Integer, "1"};
inline constexpr SettingKey kNameKey{"Save", "Name", SettingKind::Text, "ScreenShot"};
inline constexpr SettingKey kClearKey{"Save", "Clear", SettingKind::Boolean, "1"};
inline constexpr SettingKey kPageKey{"Other", "Page", SettingKind::Integer, "3"};
inline constexpr SettingKey kTimerKey{"Other", "Timer", SettingKind::Boolean, "0"};
inline constexpr SettingKey kIntervalKey{"Other", "Interval", SettingKind::Text, "2"};
inline constexpr SettingKey kActiveKey{"Other", "Active", SettingKind::Boolean, "0"};
inline constexpr SettingKey kAutoKey{"Other", "Auto", SettingKind::Boolean, "0"};
inline constexpr SettingKey kStartupKey{"Other", "Startup", SettingKind::Boolean, "0"};

inline constexpr std::array<SettingKey, 14> kSettingKeys{
    kFormatKey, kQualityKey, kCursorKey, kCountKey,    kPathKey,   kFileKey, kNameKey,
    kClearKey,  kPageKey,    kTimerKey,  kIntervalKey, kActiveKey, kAutoKey, kStartupKey,
};

}  // namespace velnor
