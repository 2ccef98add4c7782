#include "command/CommandLine.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "command/CommandChannel.h"
#include "command/ProgramCommand.h"
#include "common/CommandName.h"
#include "common/SystemReason.h"

namespace velnor {

namespace {

// How long a command waits for the running copy; a capture waits for a shot
// that is already running before it takes its own.
constexpr int kAnswerTimeoutMs = 60000;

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
      for (const ProgramCommandRow& row : kProgramCommands) {
        if (arg == row.option) {
          next.action = CommandLine::Action::Send;
          next.command = row.word;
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

std::string UsageText(UserLanguage language) {
  std::string options;
  std::string lines;
  std::size_t width = 0;
  for (const ProgramCommandRow& row : kProgramCommands) width = std::max(width, row.option.size());
  for (const ProgramCommandRow& row : kProgramCommands) {
    if (!options.empty()) options += " | ";
    options += row.option;
    lines += "  " + std::string(row.option) + std::string(width - row.option.size() + 2, ' ') +
             (language == UserLanguage::Japanese ? row.helpJapanese : row.helpEnglish) + "\n";
  }
  return CommandText(language, CommandMessage::Usage, {options, lines});
}

std::string ErrorReplyText(UserLanguage language, const std::string& text) {
  const std::size_t space = text.find(' ');
  const std::string_view word = std::string_view(text).substr(0, space);
  const std::string detail = space == std::string::npos ? std::string() : text.substr(space + 1);
  if (word == kReplySettingsWindowOpen) {
    return CommandText(language, CommandMessage::SettingsWindowOpen);
  }
  if (word == kReplyNoSaveFormat) return CommandText(language, CommandMessage::NoSaveFormat);
  if (const std::optional<ShotFailure> failure = ShotFailureFromReply(text)) {
    return ShotFailureText(language, *failure);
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
      return Outcome(kCommandDone, UsageText(language));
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
