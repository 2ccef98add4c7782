#include "capture/ShotPath.h"

#include <utility>

#include "capture/MakeFileName.h"
#include "common/Errors.h"

namespace velnor {

ShotPath::ShotPath(const CaptureSnapshot& snapshot, std::int32_t shotCount, const LocalClock& clock,
                   std::optional<std::string> fixedPath)
    : snapshot_(snapshot), shotCount_(shotCount), clock_(clock), fixedPath_(std::move(fixedPath)) {}

std::string ShotPath::Make(const std::string& extension) {
  if (fixedPath_) {
    last_ = *fixedPath_;
    return last_;
  }
  std::string stem = MakeFileName(snapshot_, shotCount_, clock_);
  last_ = snapshot_.SavePath + stem + extension;
  if (stem.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
    throw EFCreateError(last_);
  }
  return last_;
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
  return {std::move(path), dated ? ExistingFile::KeepAndNumber : ExistingFile::Replace,
          shortenable};
}

}  // namespace velnor
