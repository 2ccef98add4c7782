/*
 * Gives each PortalProblem a short word and a user line in two languages, both tables indexed by
 * the enum's value, so their order must follow PortalProblem. PortalFailureWords and
 * PortalFailureFromWords carry a failure as text: the word, then optionally a space and the
 * portal's reason. PortalProblemText builds the user's line and appends the reason after a colon.
 */
#include "common/PortalFailure.h"

#include <iterator>

namespace velnor {

namespace {

// In the order of PortalProblem (checked below).
constexpr TextPair<PortalProblem> kTexts[] = {
    {PortalProblem::NoService, "no desktop portal on the session bus",
     "セッションバスにデスクトップポータルがありません"},
    {PortalProblem::NoScreenshot, "the desktop portal has no Screenshot interface",
     "デスクトップポータルに Screenshot インターフェースがありません"},
    {PortalProblem::NoAnswer, "the desktop portal did not answer in time",
     "デスクトップポータルが時間内に応答しませんでした"},
    {PortalProblem::Denied, "the screenshot was denied at the desktop portal",
     "デスクトップポータルで撮影が拒否されました"},
    {PortalProblem::Refused, "the desktop portal refused the screenshot",
     "デスクトップポータルが撮影を断りました"},
    {PortalProblem::Unreadable, "the desktop portal's picture cannot be read",
     "デスクトップポータルの画像を読み込めません"},
};
static_assert(ListsEveryMessage(kTexts, PortalProblem::Unreadable),
              "kTexts must list every PortalProblem in order");

// Also in the order of PortalProblem.
constexpr const char* kWords[] = {"no-portal", "no-screenshot", "no-answer",
                                  "denied",    "refused",       "unreadable"};
// Equal sizes keep kWords in step with kTexts, so a new problem needs its word here or the build
// stops.
static_assert(std::size(kWords) == std::size(kTexts), "kWords must name every PortalProblem");

// The index of the matching word is cast to the enum, which relies on kWords following
// PortalProblem's order; only an exact match counts, so "Denied" gives nullopt.
std::optional<PortalProblem> PortalProblemNamed(std::string_view word) {
  for (std::size_t i = 0; i < std::size(kWords); ++i) {
    if (word == kWords[i]) return static_cast<PortalProblem>(i);
  }
  return std::nullopt;
}

}  // namespace

// The enum's value indexes kWords unchecked, so `problem` must be one of the listed values.
const char* PortalProblemWord(PortalProblem problem) {
  return kWords[static_cast<std::size_t>(problem)];
}

std::string PortalFailureWords(PortalProblem problem, const std::string& detail) {
  std::string words = PortalProblemWord(problem);
  if (!detail.empty()) words += " " + detail;
  return words;
}

// Splits at the first space only, so a reason may hold spaces: "refused Access denied" gives
// Refused with "Access denied"; "denied" alone has no space, takes the whole text as the word and
// gives an empty reason; "" names no problem and gives nullopt.
std::optional<EPortalFailure> PortalFailureFromWords(std::string_view words) {
  const std::size_t space = words.find(' ');
  const std::optional<PortalProblem> problem = PortalProblemNamed(words.substr(0, space));
  if (!problem) return std::nullopt;
  return EPortalFailure(*problem, space == std::string_view::npos
                                      ? std::string()
                                      : std::string(words.substr(space + 1)));
}

std::string PortalProblemText(UserLanguage language, PortalProblem problem,
                              const std::string& detail) {
  std::string line = TableText(kTexts, language, problem, {});
  if (!detail.empty()) line += ": " + detail;
  return line;
}

}  // namespace velnor
