#include "app/CommandLine.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "app/CommandChannel.h"
#include "app/CommandName.h"
#include "common/PortalFailure.h"
#include "common/SystemReason.h"

namespace velnor {

namespace {

// How long a command waits for the running copy; a capture waits for a shot
// that is already running before it takes its own.
constexpr int kAnswerTimeoutMs = 60000;

constexpr std::pair<const char*, const char*> kCommands[] = {
    {"--capture", "capture"},
    {"--capture-window", "capture-window"},
    {"--settings", "settings"},
    {"--quit", "quit"},
};

CommandLine Bad(CommandMessage error, std::string argument = {}) {
  CommandLine line;
  line.action = CommandLine::Action::Bad;
  line.error = error;
  line.badArgument = std::move(argument);
  return line;
}

// "velnortool: TEXT" (VelnorTOOL.exe on Windows) and, when the system gave one, ": REASON", on one
// line.
std::string ErrorLine(const std::string& text, const std::string& reason = {}) {
  std::string line = VELNOR_COMMAND_NAME ": " + text;
  if (!reason.empty()) line += ": " + reason;
  return line + '\n';
}

CommandOutcome Outcome(int status, std::string out, std::string err = {}) {
  return {status, std::move(out), std::move(err)};
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  // A session manager that restores the desktop starts the program again
  // with the toolkit's "-session ID"; that start is an ordinary one, and the
  // toolkit takes the option.
  if (args.size() == 2 && (args[0] == "-session" || args[0] == "--session")) return {};
  CommandLine line;
  for (const std::string& arg : args) {
    CommandLine next;
    if (arg == "--help") {
      next.action = CommandLine::Action::Help;
    } else if (arg == "--version") {
      next.action = CommandLine::Action::Version;
    } else {
      for (const auto& [option, word] : kCommands) {
        if (arg == option) {
          next.action = CommandLine::Action::Send;
          next.command = word;
        }
      }
      if (next.action == CommandLine::Action::Start) {
        return Bad(CommandMessage::UnknownArgument, arg);
      }
    }
    if (line.action != CommandLine::Action::Start) return Bad(CommandMessage::OneCommandAtATime);
    line = next;
  }
  return line;
}

std::string ErrorReplyText(UserLanguage language, const std::string& text) {
  const std::size_t space = text.find(' ');
  const std::string_view word = std::string_view(text).substr(0, space);
  const std::string detail = space == std::string::npos ? std::string() : text.substr(space + 1);
  if (word == kReplySettingsWindowOpen) {
    return CommandText(language, CommandMessage::SettingsWindowOpen);
  }
  if (word == kReplyNoSaveFormat) return CommandText(language, CommandMessage::NoSaveFormat);
  if (word == kReplyOutOfMemory) return CommandText(language, CommandMessage::OutOfMemory);
  if (word == kReplyCannotCreate || word == kReplyCannotWrite) {
    // "ERRNO PATH": the path runs to the end, whatever bytes it holds.
    const std::size_t split = detail.find(' ');
    const std::string number = detail.substr(0, split);
    char* end = nullptr;
    const long systemError = std::strtol(number.c_str(), &end, 10);
    if (split != std::string::npos && !number.empty() && *end == '\0') {
      const CommandMessage message =
          word == kReplyCannotCreate ? CommandMessage::CannotCreate : CommandMessage::CannotWrite;
      std::string line = CommandText(language, message, {detail.substr(split + 1)});
      const std::string reason = SystemReason(static_cast<int>(systemError), language);
      return reason.empty() ? line : line + ": " + reason;
    }
  }
  if (word == kReplyUntrustedPicture) {
    return CommandText(language, CommandMessage::UntrustedPicture, {detail});
  }
  if (word == kReplyPortalFailed) {
    if (const auto failure = PortalFailureFromWords(detail)) {
      return PortalProblemText(language, failure->Problem, failure->Detail);
    }
  }
  if (word == kReplyShotFailed) {
    const std::string line = CommandText(language, CommandMessage::ShotFailed);
    return detail.empty() ? line : line + ": " + detail;
  }
  if (word == kReplyUnknownCommand) {
    return CommandText(language, CommandMessage::UnknownCommand, {detail});
  }
  return text;
}

CommandOutcome CarryOutCommandLine(const CommandLine& line, const std::string& channel,
                                   UserLanguage language) {
  switch (line.action) {
    case CommandLine::Action::Start:
      return Outcome(kCommandBadArguments, {});  // the caller starts the program instead
    case CommandLine::Action::Help:
      return Outcome(kCommandDone, CommandText(language, CommandMessage::Usage));
    case CommandLine::Action::Version:
      // The same two lines as velnortool-shot: name and version, then what
      // the program is.
      return Outcome(kCommandDone,
                     VELNOR_COMMAND_NAME " " VELNOR_VERSION "\nAutomatic Screen Velnor\n");
    case CommandLine::Action::Bad:
      // One line for what is wrong, one for where to look, as velnortool-shot does.
      return Outcome(kCommandBadArguments, {},
                     ErrorLine(CommandText(language, line.error, {line.badArgument})) +
                         CommandText(language, CommandMessage::TryHelp) + "\n");
    case CommandLine::Action::Send:
      break;
  }
  const CommandResult result = SendCommand(channel, line.command, kAnswerTimeoutMs);
  switch (result.outcome) {
    case CommandResult::Outcome::NotRunning:
      return Outcome(kCommandFailed, {},
                     ErrorLine(CommandText(language, CommandMessage::NotRunning)));
    case CommandResult::Outcome::Failed:
      return Outcome(kCommandFailed, {},
                     ErrorLine(CommandText(language, result.failure, result.failureArgs),
                               SystemReason(result.systemError, language)));
    case CommandResult::Outcome::Replied:
      break;
  }
  if (!result.ok) {
    return Outcome(kCommandFailed, {}, ErrorLine(ErrorReplyText(language, result.text)));
  }
  if (result.text.empty()) return Outcome(kCommandDone, {});
  return Outcome(kCommandDone, result.text + "\n");
}

int RunCommandLine(const CommandLine& line, const std::string& socketPath, UserLanguage language,
                   std::FILE* out, std::FILE* err) {
  const CommandOutcome outcome = CarryOutCommandLine(line, socketPath, language);
  if (!outcome.err.empty()) {
    std::fputs(outcome.err.c_str(), err);
    std::fflush(err);
  }
  if (outcome.out.empty()) return outcome.status;
  // A path or a text that could not be printed is a failure the caller must see.
  const bool printed =
      std::fwrite(outcome.out.data(), 1, outcome.out.size(), out) == outcome.out.size() &&
      std::fflush(out) == 0;
  return printed ? outcome.status : kCommandFailed;
}

}  // namespace velnor
