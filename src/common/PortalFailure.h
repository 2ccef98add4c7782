#pragma once
// Why the desktop portal gave no picture, told the same way by the resident
// program and the one-shot tool: each failure as what it is, never as a
// display problem.

#include <optional>
#include <string>
#include <string_view>

#include "common/Errors.h"
#include "common/UserLanguage.h"

namespace velnor {

enum class PortalProblem {
  NoService,     // nothing owns the portal's name on the session bus
  NoScreenshot,  // the portal has no Screenshot interface
  NoAnswer,      // the request went unanswered within the time limit
  Denied,        // the user said no (response 1)
  Refused,       // the portal refused or failed (response 2, or an error reply)
  Unreadable,    // the picture file could not be read as a picture
};

// One word per problem ("no-portal", "no-screenshot", "no-answer", "denied",
// "refused", "unreadable"), for the helper's and the command channel's
// replies.
const char* PortalProblemWord(PortalProblem problem);

// The user's line; `detail` (the portal's own reason, if any) follows a
// refusal after a colon.
std::string PortalProblemText(UserLanguage language, PortalProblem problem,
                              const std::string& detail = {});

// The request to the portal failed. Detail: the portal's reason, if any.
class EPortalFailure : public VelnorError {
 public:
  explicit EPortalFailure(PortalProblem problem, std::string detail = {})
      : VelnorError(PortalProblemText(UserLanguage::English, problem, detail)),
        Problem(problem),
        Detail(std::move(detail)) {}
  PortalProblem Problem;
  std::string Detail;
};

// The problem's word and, after a space, the portal's reason if it gave
// one: how the portal helper and the command channel pass a failure on.
// PortalFailureFromWords reads it back (nullopt: no problem's word).
std::string PortalFailureWords(PortalProblem problem, const std::string& detail);
std::optional<EPortalFailure> PortalFailureFromWords(std::string_view words);

}  // namespace velnor
