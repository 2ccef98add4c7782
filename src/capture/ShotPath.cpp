#include "capture/ShotPath.h"

#include <cerrno>
#include <utility>

#include "capture/MakeFileName.h"
#include "common/Errors.h"
#include "common/FileNameRules.h"
#include "common/OutputFile.h"

namespace velnor {

ShotPath::ShotPath(const CaptureSnapshot& snapshot, std::int32_t shotCount, const LocalClock& clock,
                   std::optional<std::string> fixedPath, NumberTaken numberTaken)
    : snapshot_(snapshot),
      shotCount_(shotCount),
      numberTaken_(std::move(numberTaken)),
      clock_(clock),
      fixedPath_(std::move(fixedPath)) {}

std::string ShotPath::Make(const std::string& extension) {
  if (fixedPath_) {
    last_ = *fixedPath_;
    return last_;
  }
  std::string stem = MakeFileName(snapshot_, shotCount_, clock_);
  last_ = snapshot_.SavePath + stem + extension;
  for (const char c : stem) {
    if (IsRefusedInFileName(c)) throw EUnusableNameText(snapshot_.NameText, last_);
  }
  return last_;
}

std::string ShotPath::TakeNumber(const std::string& extension) {
  // Asked again: the name given last was taken after all.
  if (taken_) shotCount_ = NextShotCount(shotCount_);
  // Far more than one series will ever hold; past it the move itself
  // finds the name taken and the shot fails rather than hang.
  constexpr int kMostSkips = 100000;
  std::string path = Make(extension);
  for (int skipped = 0; skipped < kMostSkips && OutputFile::NameTaken(path); ++skipped) {
    shotCount_ = NextShotCount(shotCount_);
    path = Make(extension);
  }
  taken_ = true;
  if (numberTaken_) numberTaken_(shotCount_);
  return path;
}

ShotName ShotPath::Name(const std::string& extension) {
  const bool dated = !fixedPath_ && (snapshot_.NameMode == 0 || snapshot_.NameMode == 2);
  std::string path = Make(extension);
  // The user's name text gives up room before the date and time do: the
  // moment is what tells the shots of one folder apart.
  ShortenablePart shortenable;
  if (dated && snapshot_.NameMode == 2) {
    shortenable = {snapshot_.SavePath.size(),
                   snapshot_.SavePath.size() + snapshot_.NameText.size()};
  }
  if (!fixedPath_ && snapshot_.NameMode == 1 && snapshot_.KeepCount) {
    return {std::move(path), ExistingFile::KeepAndSkip, shortenable,
            [this, extension] { return TakeNumber(extension); }};
  }
  return {std::move(path),
          dated ? ExistingFile::KeepAndNumber : ExistingFile::Replace,
          shortenable,
          {}};
}

}  // namespace velnor
