#pragma once
// The program's settings as one plain value, how setting.ini holds them, and
// the rules that correct them. The settings window binds its controls to
// this value; loading and saving go through the key table of SettingKeys.h.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/SaveFormat.h"

namespace velnor {

class IniFile;

// The stored numbers are the list positions of the window; a number outside
// the list reads as None (no entry selected) and is written back as -1. The
// save format (SaveFormat, SaveFormatOf) follows the same rule.
enum class NamingMode : std::int32_t {
  None = -1,
  DateTime = 0,         // the date and time alone
  TextAndCount = 1,     // the name text and the shot counter
  TextAndDateTime = 2,  // the name text and the date and time
};

NamingMode NamingModeOf(std::int32_t number);

struct Settings {
  SaveFormat format;
  // Quality and interval are kept as the user typed them ("075" stays
  // "075"); the rules below read their numbers.
  std::string quality;
  bool cursor;         // paint the cursor into shots
  std::int32_t count;  // the next shot number
  std::string folder;  // the output folder as typed, without a final "/"
  NamingMode naming;
  std::string nameText;
  bool keepCount;        // the counter survives the end of the program
  std::int32_t page;     // the open tab; outside 0..3 no tab was chosen
  bool timer;            // interval shots on
  std::string interval;  // seconds
  bool activeOnly;       // interval shots of the active window
  bool autoStart;        // start capturing at program start
  bool startup;          // start the program at login
};

// Every key as stored, a missing one as its table fallback; no correction.
Settings ReadSettings(const IniFile& ini);
// Every key in table order (the file's layout for a new file).
void WriteSettings(IniFile& ini, const Settings& settings);

// The settings as the window starts with them: the file's values with the
// load corrections. A folder that no longer exists becomes `defaultFolder`;
// the interval gets CorrectedIntervalText, which throws EConvertError for an
// interval that is no number.
Settings CorrectedAfterLoad(Settings settings, const std::string& defaultFolder);

// --- Rules shared by the load and the window -------------------------------

// The quality controls show for JPEG only.
bool ShowsQuality(SaveFormat format);
// Naming by date and time alone needs no name text.
bool UsesNameText(NamingMode naming);

// The quality text when its field is left: empty or above 100 becomes "100".
// Throws EConvertError for a text that is no number.
std::string CorrectedQualityText(std::string_view text);

// The interval text after loading: 0 becomes "1", above 600 becomes "600",
// any other integer (negative ones too) stays as written. Throws
// EConvertError when the text is not an integer, the empty text included.
std::string CorrectedIntervalText(std::string_view text);
// The interval text when its field is left: as after loading, and the empty
// text becomes "2".
std::string LeftIntervalText(std::string_view text);

// The timer period in milliseconds for an interval text: the seconds times
// 1000, never less than one second, whatever the text holds (zero, negative
// or huge numbers included). nullopt for the empty text, which leaves the
// period as it was. Throws EConvertError for a text that is no number.
std::optional<std::int32_t> TimerPeriodMs(std::string_view intervalText);

// Characters a file name cannot hold, or that would change its meaning.
bool IsRefusedNameCharacter(char32_t character);

// The longest quality and interval texts the user can type.
inline constexpr int kNumberFieldLength = 3;

}  // namespace velnor
