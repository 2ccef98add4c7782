#pragma once
// The fourteen keys of setting.ini, in the order they are read and written:
// the one table of their sections, names, kinds and the values a missing
// key reads as, and the limits the load and the settings window keep the
// numbers in. Settings.cpp loads and saves through it; the control table,
// the corrections and the timers take their first values and ranges here.

#include <array>
#include <cstdint>
#include <string_view>

namespace velnor {

// The interval shots' period in seconds: a new or missing setting's, and the
// range the load and the settings window keep it in.
inline constexpr char kIntervalDefault[] = "2";
inline constexpr std::int32_t kIntervalDefaultSeconds = 2;
inline constexpr std::int32_t kIntervalMinSeconds = 1;
inline constexpr std::int32_t kIntervalMaxSeconds = 600;
static_assert(kIntervalDefault[0] - '0' == kIntervalDefaultSeconds && kIntervalDefault[1] == '\0',
              "the interval's first value as text and as a number");

// The JPEG quality: a new or missing setting's, and the highest.
inline constexpr char kQualityDefault[] = "100";
inline constexpr std::int32_t kQualityMax = 100;

enum class SettingKind { Integer, Text, Boolean };

struct SettingKey {
  std::string_view section;
  std::string_view key;
  SettingKind kind;
  std::string_view fallback;  // the value a missing key reads as
};

inline constexpr SettingKey kFormatKey{"Image", "Format", SettingKind::Integer, "0"};
inline constexpr SettingKey kQualityKey{"Image", "Quality", SettingKind::Text, kQualityDefault};
inline constexpr SettingKey kCursorKey{"Image", "Cursor", SettingKind::Boolean, "0"};
inline constexpr SettingKey kCountKey{"Save", "Count", SettingKind::Integer, "1"};
inline constexpr SettingKey kPathKey{"Save", "Path", SettingKind::Text, ""};
inline constexpr SettingKey kFileKey{"Save", "File", SettingKind::Integer, "1"};
inline constexpr SettingKey kNameKey{"Save", "Name", SettingKind::Text, "ScreenShot"};
inline constexpr SettingKey kClearKey{"Save", "Clear", SettingKind::Boolean, "1"};
inline constexpr SettingKey kPageKey{"Other", "Page", SettingKind::Integer, "3"};
inline constexpr SettingKey kTimerKey{"Other", "Timer", SettingKind::Boolean, "0"};
inline constexpr SettingKey kIntervalKey{"Other", "Interval", SettingKind::Text, kIntervalDefault};
inline constexpr SettingKey kActiveKey{"Other", "Active", SettingKind::Boolean, "0"};
inline constexpr SettingKey kAutoKey{"Other", "Auto", SettingKind::Boolean, "0"};
inline constexpr SettingKey kStartupKey{"Other", "Startup", SettingKind::Boolean, "0"};

inline constexpr std::array<SettingKey, 14> kSettingKeys{
    kFormatKey, kQualityKey, kCursorKey, kCountKey,    kPathKey,   kFileKey, kNameKey,
    kClearKey,  kPageKey,    kTimerKey,  kIntervalKey, kActiveKey, kAutoKey, kStartupKey,
};

}  // namespace velnor
