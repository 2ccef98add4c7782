/*
 * Reads the clock once into local fields; a failed conversion yields the defaults, 1 January
 * 00:00:00.
 */
#include "capture/LocalClock.h"

#include <ctime>

namespace velnor {

LocalTime ReadLocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (::localtime_s(&parts, &now) != 0) return {};
  return {parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

}  // namespace velnor
