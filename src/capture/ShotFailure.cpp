/*
 * Turns a ShotFailure into the one line the user reads, in English or Japanese. Each kind has a
 * row in kTexts whose %1 TableText fills per kind. The file kinds add the system's reason after a
 * colon, the portal kind is worded by PortalProblemText instead, and Other adds the job's own
 * words through ShotFailureReason.
 */
#include "capture/ShotFailure.h"

#include "common/ShownPath.h"
#include "common/SystemReason.h"

namespace velnor {

namespace {

// In the order of ShotFailure::Kind (checked below).
constexpr TextPair<ShotFailure::Kind> kTexts[] = {
    {ShotFailure::Kind::Other, "the shot failed", "撮影できませんでした"},
    {ShotFailure::Kind::CannotCreate, "cannot create %1", "ファイル %1 を作成できません"},
    {ShotFailure::Kind::CannotWrite, "cannot write %1", "ファイル %1 に書き込めません"},
    {ShotFailure::Kind::OutOfMemory, "not enough memory for the shot",
     "撮影のためのメモリが足りません"},
    {ShotFailure::Kind::UntrustedPicture,
     "the desktop portal's picture %1 is not this user's own file (it is a link, a pipe, a "
     "file with a second name or another user's file): it was neither read nor removed",
     "デスクトップポータルの画像 %1 はこのユーザー自身のファイルではありません"
     " (リンク、パイプ、別名のあるファイル、または他のユーザーのファイル)"
     "。読み込みも削除もしていません"},
    // The portal's own table words this kind (PortalProblemText).
    {ShotFailure::Kind::Portal, "", ""},
    {ShotFailure::Kind::UnusableName,
     "the name text \"%1\" cannot be part of a file name: it holds a folder separator or a "
     "character that file names cannot hold",
     "任意の文字 \"%1\" はファイル名に使えません: フォルダの区切りか、ファイル名に使えない文字を"
     "含んでいます"},
};
// Checked at compile time, so a table out of step with Kind stops the build instead of showing the
// wrong words for a failure.
static_assert(ListsEveryMessage(kTexts, ShotFailure::Kind::UnusableName),
              "kTexts must list every ShotFailure::Kind in order");

std::string WithReason(std::string line, const std::string& reason) {
  // An empty reason adds nothing, so the line never ends in a dangling colon.
  return reason.empty() ? line : line + ": " + reason;
}

}  // namespace

std::string ShotFailureReason(const ShotFailure& failure) {
  // The path is not repeated when the job's words already hold it. With path /tmp/a.png and reason
  // "cannot open /tmp/a.png", the reason is returned alone; with reason "disk full", the result is
  // the shown path, a colon and "disk full".
  if (failure.path.empty() || failure.reason.find(failure.path) != std::string::npos) {
    return failure.reason;
  }
  return ShownPath(failure.path) + ": " + failure.reason;
}

std::string ShotFailureText(UserLanguage language, const ShotFailure& failure) {
  switch (failure.kind) {
    case ShotFailure::Kind::CannotCreate:
    case ShotFailure::Kind::CannotWrite:
      return WithReason(TableText(kTexts, language, failure.kind, {ShownPath(failure.path)}),
                        SystemReason(failure.systemError, language));
    case ShotFailure::Kind::UntrustedPicture:
      // The path goes in as stored, not through ShownPath.
      return TableText(kTexts, language, failure.kind, {failure.path});
    case ShotFailure::Kind::Portal:
      return PortalProblemText(language, failure.portal, failure.portalDetail);
    case ShotFailure::Kind::OutOfMemory:
      return TableText(kTexts, language, failure.kind, {});
    case ShotFailure::Kind::UnusableName:
      // For this kind, reason carries the settings' name text, which fills the quotes in the row.
      return TableText(kTexts, language, failure.kind, {failure.reason});
    case ShotFailure::Kind::Other:
      break;
  }
  // Reached only by Other, since every other case returns: the row's words, then the job's reason
  // with the file if one was begun.
  return WithReason(TableText(kTexts, language, failure.kind, {}), ShotFailureReason(failure));
}

}  // namespace velnor
