#pragma once
// The full path of one shot's file, made when a writer asks for it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "capture/CaptureSnapshot.h"
#include "capture/LocalClock.h"
#include "writers/WriteShot.h"

namespace velnor {

// SavePath + MakeFileName() + extension, or a fixed path chosen by the caller
// (the one-shot tool's --output). The writers ask for it only after they have
// taken the bitmap, so a date-time name carries the moment of saving.
class ShotPath {
 public:
  // Told the number a counter name takes, right before the file gets that
  // name (only where the count is kept, see Name()).
  using NumberTaken = std::function<void(std::int32_t number)>;

  ShotPath(const CaptureSnapshot& snapshot, std::int32_t shotCount, const LocalClock& clock,
           std::optional<std::string> fixedPath = std::nullopt, NumberTaken numberTaken = {});

  // `extension` includes its dot (".png"). Throws EFCreateError (EINVAL)
  // naming the full path when the stem holds a character that this
  // system's file names refuse (IsRefusedInFileName): the name text would
  // otherwise send the file into another folder, cut its name short, or
  // on Windows make a hidden stream of another file.
  std::string Make(const std::string& extension);

  // Make's path and what the shot does to a file already there. A name with
  // the date and time (naming modes 0 and 2) never replaces one: two shots
  // in one second both stay, the second as name_2.ext. Where the count is
  // kept (CaptureSnapshot::KeepCount), a counter name never replaces one
  // either: the shot takes the first number from the count on whose name is
  // free, so that a count left behind (a store that failed, a kill between
  // the file and the store) catches up. Otherwise the counter's names and a
  // fixed path replace, so a reset counter writes over the old series.
  // Where "_N" or the temporary name would make a name too long for the
  // folder, the name text is cut short (naming mode 2), or the date-time
  // stem itself (mode 0).
  ShotName Name(const std::string& extension);

  // The last path Make returned or refused; empty before the first call.
  const std::string& Last() const { return last_; }

  // Whether a counter name took its number through NumberTaken.
  bool NumberWasTaken() const { return taken_; }

 private:
  std::string TakeNumber(const std::string& extension);

  const CaptureSnapshot& snapshot_;
  std::int32_t shotCount_;
  NumberTaken numberTaken_;
  bool taken_ = false;
  const LocalClock& clock_;
  std::optional<std::string> fixedPath_;
  std::string last_;
};

}  // namespace velnor
