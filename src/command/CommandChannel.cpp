/*
 * Turns command-channel answers into wire text and back. On the serving side ShotFailureReply
 * builds the detail with ErrorReply, and FormatReply adds "ok " or "error ". On the client side
 * ResultFromReply strips that prefix. ShotFailureFromReply can then rebuild a ShotFailure from an
 * error text.
 */
#include "command/CommandChannel.h"

#include <cstdlib>

#include "common/PortalFailure.h"
#include "common/ShownPath.h"

namespace velnor {

std::string FormatReply(bool ok, const std::string& text) { return (ok ? "ok " : "error ") + text; }

// An empty detail adds no trailing space: ErrorReply("out-of-memory") gives just "out-of-memory".
std::string ErrorReply(std::string_view word, const std::string& detail) {
  std::string text(word);
  if (!detail.empty()) text += " " + detail;
  return text;
}

std::string ShotFailureReply(const ShotFailure& failure) {
  switch (failure.kind) {
    case ShotFailure::Kind::CannotCreate:
    case ShotFailure::Kind::CannotWrite:
      // "ERRNO PATH": the path runs to the end, whatever bytes it holds.
      return ErrorReply(
          failure.kind == ShotFailure::Kind::CannotCreate ? kReplyCannotCreate : kReplyCannotWrite,
          std::to_string(failure.systemError) + " " + ShownPath(failure.path));
    case ShotFailure::Kind::OutOfMemory:
      return ErrorReply(kReplyOutOfMemory);
    case ShotFailure::Kind::UntrustedPicture:
      return ErrorReply(kReplyUntrustedPicture, failure.path);
    case ShotFailure::Kind::Portal:
      return ErrorReply(kReplyPortalFailed,
                        PortalFailureWords(failure.portal, failure.portalDetail));
    case ShotFailure::Kind::UnusableName:
      return ErrorReply(kReplyUnusableName, failure.reason);
    case ShotFailure::Kind::Other:
      break;
  }
  // Kind::Other falls out of the switch to here, so it is sent as shot-failed with
  // ShotFailureReason's words.
  return ErrorReply(kReplyShotFailed, ShotFailureReason(failure));
}

std::optional<ShotFailure> ShotFailureFromReply(const std::string& text) {
  // The word runs to the first space. With no space the whole text is the word, and the detail
  // stays empty.
  const std::size_t space = text.find(' ');
  const std::string_view word = std::string_view(text).substr(0, space);
  const std::string detail = space == std::string::npos ? std::string() : text.substr(space + 1);
  ShotFailure failure;
  if (word == kReplyCannotCreate || word == kReplyCannotWrite) {
    // The number must be all digits up to a space. Everything after that space is the path, spaces
    // and all: "cannot-write 28 /tmp/a b.png" gives error 28 and the path "/tmp/a b.png". A text
    // with no path, such as "cannot-write 5", is rejected.
    const std::size_t split = detail.find(' ');
    const std::string number = detail.substr(0, split);
    char* end = nullptr;
    const long systemError = std::strtol(number.c_str(), &end, 10);
    if (split == std::string::npos || number.empty() || *end != '\0') return std::nullopt;
    failure.kind = word == kReplyCannotCreate ? ShotFailure::Kind::CannotCreate
                                              : ShotFailure::Kind::CannotWrite;
    failure.systemError = static_cast<int>(systemError);
    failure.path = detail.substr(split + 1);
  } else if (word == kReplyOutOfMemory) {
    failure.kind = ShotFailure::Kind::OutOfMemory;
  } else if (word == kReplyUntrustedPicture) {
    failure.kind = ShotFailure::Kind::UntrustedPicture;
    failure.path = detail;
  } else if (word == kReplyPortalFailed) {
    const std::optional<EPortalFailure> portal = PortalFailureFromWords(detail);
    if (!portal) return std::nullopt;
    failure.kind = ShotFailure::Kind::Portal;
    failure.portal = portal->Problem;
    failure.portalDetail = portal->Detail;
  } else if (word == kReplyUnusableName) {
    failure.kind = ShotFailure::Kind::UnusableName;
    failure.reason = detail;
  } else if (word == kReplyShotFailed) {
    // Shot-failed sets no kind, so the failure keeps ShotFailure's default kind, with the words as
    // its reason.
    failure.reason = detail;
  } else {
    // Other reply words, such as settings-window-open or unknown-command, are not failed shots and
    // give nullopt.
    return std::nullopt;
  }
  return failure;
}

CommandResult ResultFromReply(const std::string& reply) {
  CommandResult result;
  // A successful reply always has the space, because FormatReply(true, "") is "ok ". So "ok
  // /home/u/shot.png" gives ok with the text "/home/u/shot.png".
  if (reply.rfind("ok ", 0) == 0) {
    result.ok = true;
    result.text = reply.substr(3);
  } else if (reply.rfind("error ", 0) == 0) {
    result.text = reply.substr(6);
  } else {
    // A reply with neither prefix, including an empty one, keeps the default Failed outcome and
    // reports Refused.
    result.failure = CommandMessage::Refused;
    return result;
  }
  result.outcome = CommandResult::Outcome::Replied;
  return result;
}

}  // namespace velnor
