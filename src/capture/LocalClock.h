#pragma once
// The local wall-clock time that file names carry. The capture job reads it
// through a LocalClock so that tests can fix the moment.

#include <functional>

namespace velnor {

struct LocalTime {
  int month = 1;   // 1 to 12
  int day = 1;     // 1 to 31
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
  int second = 0;  // 0 to 60 (a leap second shows as 60)
};

using LocalClock = std::function<LocalTime()>;

// The system's local time now, to the current second.
LocalTime ReadLocalTime();

}  // namespace velnor
