/*
 * Builds a shot's file stem from the name mode, using the counter or the local time, and steps the
 * counter on, wrapping at the int32 maximum.
 */
#include "capture/MakeFileName.h"

#include <cstdio>
#include <limits>

namespace velnor {

namespace {

std::string DateTimeText(const LocalTime& time) {
  return std::to_string(time.month) + "月" + std::to_string(time.day) + "日" +
         std::to_string(time.hour) + "時" + std::to_string(time.minute) + "分" +
         std::to_string(time.second) + "秒";
}

std::string CounterText(std::int32_t count) {
  char text[16];  // "-2147483648" and its terminator fit
  // The precision pads the digits, not the sign, to three; the length snprintf returns always fits
  // the 16-byte buffer.
  int length = std::snprintf(text, sizeof text, "%3.3d", static_cast<int>(count));
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace

std::string MakeFileName(const CaptureSnapshot& snapshot, std::int32_t shotCount,
                         const LocalClock& clock) {
  switch (snapshot.NameMode) {
    case 0:
      return DateTimeText(clock());
    case 1:
      return snapshot.NameText + CounterText(shotCount);
    case 2:
      return snapshot.NameText + "_" + DateTimeText(clock());
    default:
      return {};
  }
}

std::int32_t NextShotCount(std::int32_t count) {
  // Compared before adding, since count + 1 at the maximum would overflow a signed int.
  return count == std::numeric_limits<std::int32_t>::max() ? 1 : count + 1;
}

}  // namespace velnor
