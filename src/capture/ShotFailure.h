#pragma once
// Why a shot wrote no file, sorted into the kinds the user is told apart,
// and the one wording of each. The tray, `velnortool --capture` (and
// `VelnorTOOL.exe --capture`) and `velnortool-shot` all say a failed shot in
// these words; only the command channel carries the failure as reply words
// between two processes (ShotFailureReply in command/CaptureReply.h).

#include <string>

#include "common/PortalFailure.h"
#include "common/UserLanguage.h"

namespace velnor {

struct ShotFailure {
  enum class Kind {
    Other,
    CannotCreate,
    CannotWrite,
    OutOfMemory,
    UntrustedPicture,
    Portal,
    UnusableName,
  };
  Kind kind = Kind::Other;
  // CannotCreate, CannotWrite: the system's reason as an errno value (0:
  // none given).
  int systemError = 0;
  // CannotCreate, CannotWrite: the shot's file. UntrustedPicture: the
  // desktop portal's picture file that was left alone. Other: the file that
  // was begun, if any.
  std::string path;
  // Portal: why the desktop portal gave no picture, and its own reason.
  PortalProblem portal = PortalProblem::Refused;
  std::string portalDetail;
  // Other: what went wrong, in the job's own words. UnusableName: the name
  // text of the settings that no file name may hold.
  std::string reason;
};

// Other: the job's words, after the file if one was begun and the words do
// not name it (as the user reads the path).
std::string ShotFailureReason(const ShotFailure& failure);

// The user's line for `failure` in `language`, without the program's name:
// "cannot create FILE: REASON", "the shot failed: REASON", ... Paths read as
// the system's users write them ("\" between folders on Windows).
std::string ShotFailureText(UserLanguage language, const ShotFailure& failure);

}  // namespace velnor
