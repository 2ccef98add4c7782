#include "common/PortalFailure.h"

namespace velnor {

namespace {

struct ProblemText {
  PortalProblem problem;
  const char* word;
  const char* english;
  const char* japanese;
};

// In the order of PortalProblem.
constexpr ProblemText kProblems[] = {
    {PortalProblem::NoService, "no-portal", "no desktop portal on the session bus",
     "セッションバスにデスクトップポータルがありません"},
    {PortalProblem::NoScreenshot, "no-screenshot", "the desktop portal has no Screenshot interface",
     "デスクトップポータルに Screenshot インターフェースがありません"},
    {PortalProblem::NoAnswer, "no-answer", "the desktop portal did not answer in time",
     "デスクトップポータルが時間内に応答しませんでした"},
    {PortalProblem::Denied, "denied", "the screenshot was denied at the desktop portal",
     "デスクトップポータルで撮影が拒否されました"},
    {PortalProblem::Refused, "refused", "the desktop portal refused the screenshot",
     "デスクトップポータルが撮影を断りました"},
    {PortalProblem::Unreadable, "unreadable", "the desktop portal's picture cannot be read",
     "デスクトップポータルの画像を読み込めません"},
};

constexpr bool InOrder() {
  std::size_t i = 0;
  for (const ProblemText& p : kProblems) {
    if (static_cast<std::size_t>(p.problem) != i++) return false;
  }
  return true;
}
static_assert(InOrder(), "kProblems must list every PortalProblem in order");

}  // namespace

const char* PortalProblemWord(PortalProblem problem) {
  return kProblems[static_cast<std::size_t>(problem)].word;
}

std::optional<PortalProblem> PortalProblemNamed(std::string_view word) {
  for (const ProblemText& p : kProblems) {
    if (word == p.word) return p.problem;
  }
  return std::nullopt;
}

std::string PortalProblemText(UserLanguage language, PortalProblem problem,
                              const std::string& detail) {
  const ProblemText& p = kProblems[static_cast<std::size_t>(problem)];
  std::string line = language == UserLanguage::Japanese ? p.japanese : p.english;
  if (!detail.empty()) line += ": " + detail;
  return line;
}

}  // namespace velnor
