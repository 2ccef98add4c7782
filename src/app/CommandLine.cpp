#include "app/CommandLine.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "app/CommandChannel.h"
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

// "velnortool: TEXT" and, when the system gave one, ": REASON", on one line.
void PrintError(std::FILE* err, const std::string& text, const std::string& reason = {}) {
  std::string line = "velnortool: " + text;
  if (!reason.empty()) line += ": " + reason;
  line += '\n';
  std::fputs(line.c_str(), err);
  std::fflush(err);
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
  if (word == kReplyShotFailed) {
    const std::string line = CommandText(language, CommandMessage::ShotFailed);
    return detail.empty() ? line : line + ": " + detail;
  }
  if (word == kReplyUnknownCommand) {
    return CommandText(language, CommandMessage::UnknownCommand, {detail});
  }
  return text;
}

int RunCommandLine(const CommandLine& line, const std::string& socketPath, UserLanguage language,
                   std::FILE* out, std::FILE* err) {
  switch (line.action) {
    case CommandLine::Action::Start:
      return kCommandBadArguments;  // the caller starts the program instead
    case CommandLine::Action::Help:
      return std::fputs(CommandText(language, CommandMessage::Usage).c_str(), out) >= 0 &&
                     std::fflush(out) == 0
                 ? kCommandDone
                 : kCommandFailed;
    case CommandLine::Action::Version:
      // The same two lines as velnortool-shot: name and version, then what
      // the program is.
      return std::fputs("velnortool " VELNOR_VERSION "\nAutomatic Screen Velnor\n", out) >= 0 &&
                     std::fflush(out) == 0
                 ? kCommandDone
                 : kCommandFailed;
    case CommandLine::Action::Bad:
      // One line for what is wrong, one for where to look, as velnortool-shot does.
      PrintError(err, CommandText(language, line.error, {line.badArgument}));
      std::fputs((CommandText(language, CommandMessage::TryHelp) + "\n").c_str(), err);
      return kCommandBadArguments;
    case CommandLine::Action::Send:
      break;
  }
  const CommandResult result = SendCommand(socketPath, line.command, kAnswerTimeoutMs);
  switch (result.outcome) {
    case CommandResult::Outcome::NotRunning:
      PrintError(err, CommandText(language, CommandMessage::NotRunning));
      return kCommandFailed;
    case CommandResult::Outcome::Failed:
      PrintError(err, CommandText(language, result.failure, result.failureArgs),
                 SystemReason(result.systemError, language));
      return kCommandFailed;
    case CommandResult::Outcome::Replied:
      break;
  }
  if (!result.ok) {
    PrintError(err, ErrorReplyText(language, result.text));
    return kCommandFailed;
  }
  if (result.text.empty()) return kCommandDone;
  // A path that could not be printed is a failure the caller must see.
  const bool printed = std::fprintf(out, "%s\n", result.text.c_str()) >= 0 && std::fflush(out) == 0;
  return printed ? kCommandDone : kCommandFailed;
}

}  // namespace velnor
