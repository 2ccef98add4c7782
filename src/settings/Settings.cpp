/*
 * Maps the Settings value to and from setting.ini through the key table, and holds the rules that
 * correct its texts. ReadSettings reads every key with its table fallback, and since the table
 * keeps fallbacks as text, number and flag keys parse theirs through StrToInt. WriteSettings
 * writes the keys in the same table order. CorrectedAfterLoad then takes the raw values
 * ReadSettings returned, and the interval rules end in TimerPeriodMs.
 */
#include "settings/Settings.h"

#include <algorithm>
#include <limits>
#include <string>

#include "common/IntegerText.h"
#include "settings/ExistingFolder.h"
#include "settings/IniFile.h"
#include "settings/SettingKeys.h"

namespace velnor {
namespace {

std::string Read(const IniFile& ini, const SettingKey& key) {
  return ini.ReadString(key.section, key.key, key.fallback);
}

// With the fallback parsed here, a missing Count key reads as 1 from the table's "1".
std::int32_t ReadNumber(const IniFile& ini, const SettingKey& key) {
  return ini.ReadInteger(key.section, key.key, StrToInt(key.fallback));
}

// A flag's fallback is "0" or "1", and any nonzero number makes it true.
bool ReadFlag(const IniFile& ini, const SettingKey& key) {
  return ini.ReadBool(key.section, key.key, StrToInt(key.fallback) != 0);
}

}  // namespace

NamingMode NamingModeOf(std::int32_t number) {
  // Only 0 to 2 name a mode, so 3 and -5 both read as None, which is written back as -1.
  return number >= 0 && number <= 2 ? static_cast<NamingMode>(number) : NamingMode::None;
}

Settings ReadSettings(const IniFile& ini) {
  Settings s{};
  s.format = SaveFormatOf(ReadNumber(ini, kFormatKey));
  s.quality = Read(ini, kQualityKey);
  s.cursor = ReadFlag(ini, kCursorKey);
  s.count = ReadNumber(ini, kCountKey);
  s.folder = Read(ini, kPathKey);
  s.naming = NamingModeOf(ReadNumber(ini, kFileKey));
  s.nameText = Read(ini, kNameKey);
  s.keepCount = ReadFlag(ini, kClearKey);
  s.page = ReadNumber(ini, kPageKey);
  s.timer = ReadFlag(ini, kTimerKey);
  s.interval = Read(ini, kIntervalKey);
  s.activeOnly = ReadFlag(ini, kActiveKey);
  s.autoStart = ReadFlag(ini, kAutoKey);
  s.startup = ReadFlag(ini, kStartupKey);
  return s;
}

void WriteSettings(IniFile& ini, const Settings& s) {
  const auto text = [&ini](const SettingKey& key, std::string_view value) {
    ini.WriteString(key.section, key.key, value);
  };
  const auto number = [&ini](const SettingKey& key, std::int32_t value) {
    ini.WriteInteger(key.section, key.key, value);
  };
  const auto flag = [&ini](const SettingKey& key, bool value) {
    ini.WriteBool(key.section, key.key, value);
  };
  // The enums go out as their numbers, so None is stored as -1.
  number(kFormatKey, static_cast<std::int32_t>(s.format));
  text(kQualityKey, s.quality);
  flag(kCursorKey, s.cursor);
  number(kCountKey, s.count);
  text(kPathKey, s.folder);
  number(kFileKey, static_cast<std::int32_t>(s.naming));
  text(kNameKey, s.nameText);
  flag(kClearKey, s.keepCount);
  number(kPageKey, s.page);
  flag(kTimerKey, s.timer);
  text(kIntervalKey, s.interval);
  flag(kActiveKey, s.activeOnly);
  flag(kAutoKey, s.autoStart);
  flag(kStartupKey, s.startup);
}

Settings CorrectedAfterLoad(Settings settings, const std::string& defaultFolder) {
  // A folder that went away since the last run falls back to the default.
  if (!IsExistingFolder(settings.folder)) settings.folder = defaultFolder;
  settings.interval = CorrectedIntervalText(settings.interval);
  return settings;
}

bool ShowsQuality(SaveFormat format) {
  // None is tested first, so SaveFormatRowOf is only ever asked about a listed format.
  return format != SaveFormat::None && SaveFormatRowOf(format).takesQuality;
}

// None counts as using the name text; only DateTime does without it.
bool UsesNameText(NamingMode naming) { return naming != NamingMode::DateTime; }

std::string CorrectedQualityText(std::string_view text) {
  // For example, "150" becomes "100" and "075" stays "075". A negative number is not above 100, so
  // it stays as typed.
  if (text.empty() || StrToInt(text) > kQualityMax) return std::to_string(kQualityMax);
  return std::string(text);
}

std::string CorrectedIntervalText(std::string_view text) {
  const std::int32_t seconds = StrToInt(text);
  // A negative number from a hand-edited file stays as it is: the timer
  // takes the minimum period for it (TimerPeriodMs).
  if (seconds == 0) return std::to_string(kIntervalMinSeconds);
  // For example, "900" becomes "600", while "0" and "000" become "1", and "-3" and "30" stay as
  // written.
  if (seconds > kIntervalMaxSeconds) return std::to_string(kIntervalMaxSeconds);
  return std::string(text);
}

std::string LeftIntervalText(std::string_view text) {
  // The empty text is handled before the correction, which would throw on it.
  if (text.empty()) return kIntervalDefault;
  return CorrectedIntervalText(text);
}

std::optional<std::int32_t> TimerPeriodMs(std::string_view intervalText) {
  if (intervalText.empty()) return std::nullopt;
  // In 64 bits: no number of seconds a 32-bit field holds overflows here.
  const std::int64_t milliseconds = std::int64_t{StrToInt(intervalText)} * 1000;
  // For example, "2" gives 2000, and both "0" and "-4" are raised to 1000. A text of 3000000
  // seconds gives 3000000000, which is cut to 2147483647.
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(milliseconds, std::int64_t{kIntervalMinSeconds} * 1000,
                               std::numeric_limits<std::int32_t>::max()));
}

bool IsRefusedNameCharacter(char32_t character) {
  // Only printable ASCII from 0x20 to 0x7F is checked against this list, so control characters and
  // characters beyond ASCII are not refused here.
  static constexpr std::u32string_view kRefused = U"\"*./:<>?\\|";
  return character >= 0x20 && character <= 0x7F &&
         kRefused.find(character) != std::u32string_view::npos;
}

}  // namespace velnor
