/*
 * Builds and parses one-line command replies, which start with "ok " or "error " followed by text.
 */
#include "app/CommandChannel.h"

namespace velnor {

std::string FormatReply(bool ok, const std::string& text) { return (ok ? "ok " : "error ") + text; }

std::string ErrorReply(std::string_view word, const std::string& detail) {
  std::string text(word);
  if (!detail.empty()) text += " " + detail;
  return text;
}

CommandResult ResultFromReply(const std::string& reply) {
  CommandResult result;
  // rfind at position 0 tests the prefix; a reply with neither prefix is marked Refused and keeps
  // its default outcome.
  if (reply.rfind("ok ", 0) == 0) {
    result.ok = true;
    result.text = reply.substr(3);
  } else if (reply.rfind("error ", 0) == 0) {
    result.text = reply.substr(6);
  } else {
    result.failure = CommandMessage::Refused;
    return result;
  }
  result.outcome = CommandResult::Outcome::Replied;
  return result;
}

}  // namespace velnor
