#pragma once
// The stem of a shot's file name, made at the moment the shot is saved.

#include <cstdint>
#include <string>

#include "capture/CaptureSnapshot.h"
#include "capture/LocalClock.h"

namespace velnor {

// NameMode 0: the date-time text ("3月7日9時5分2秒", no zero padding);
// 1: NameText and the counter ("%3.3d": 007, -005, 1000);
// 2: NameText, "_" and the date-time text; anything else: the empty stem.
// The clock is read at most once, and only by the modes that need it.
// NameText is used as it is; the caller decides what a stem may hold.
std::string MakeFileName(const CaptureSnapshot& snapshot, std::int32_t shotCount,
                         const LocalClock& clock);

// The count after `count`: one more, and 1 after the largest number, so
// that a counter name never turns negative.
std::int32_t NextShotCount(std::int32_t count);

}  // namespace velnor
