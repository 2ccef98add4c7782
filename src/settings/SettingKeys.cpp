/*
 * Corrects a loaded interval text: 0 becomes "1", above 600 becomes "600", and other integers
 * stay.
 */
#include "settings/SettingKeys.h"

#include "common/IntegerText.h"

namespace velnor {

std::string CorrectedIntervalText(std::string_view text) {
  const std::int32_t seconds = StrToInt(text);
  if (seconds == 0) return "1";
  if (seconds > 600) return "600";
  return std::string(text);
}

}  // namespace velnor
