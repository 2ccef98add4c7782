#include "app/CommandLine.h"

#include <utility>

#include "app/CommandChannel.h"

namespace velnor {

const char* const kCommandUsage =
    "usage: velnortool [--capture | --capture-window | --settings | --quit]\n"
    "       velnortool --help | --version\n"
    "\n"
    "Without arguments, starts VelnorTOOL. With a command, hands it to the copy\n"
    "that already runs for this user and ends:\n"
    "\n"
    "  --capture         a shot of the whole screen, as Print Screen does\n"
    "  --capture-window  a shot of the active window, as Alt+Print Screen does\n"
    "  --settings        back to the settings window, as the tray menu's settings\n"
    "  --quit            end the program, saving its settings, as the tray menu's exit\n"
    "\n"
    "The capture commands print the path of the file written. They work while the\n"
    "program is resident (after the start button), not while the settings window\n"
    "is open.\n"
    "\n"
    "Exit status: 0 done, 1 not done (no running copy, or the reason printed),\n"
    "2 bad arguments.\n";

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

CommandLine Bad(std::string error) {
  CommandLine line;
  line.action = CommandLine::Action::Bad;
  line.error = std::move(error);
  return line;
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
      if (next.action == CommandLine::Action::Start) return Bad("unknown argument '" + arg + "'");
    }
    if (line.action != CommandLine::Action::Start) return Bad("one command at a time");
    line = next;
  }
  return line;
}

int RunCommandLine(const CommandLine& line, const std::string& socketPath, std::FILE* out,
                   std::FILE* err) {
  switch (line.action) {
    case CommandLine::Action::Start:
      return kCommandBadArguments;  // the caller starts the program instead
    case CommandLine::Action::Help:
      return std::fputs(kCommandUsage, out) >= 0 && std::fflush(out) == 0 ? kCommandDone
                                                                          : kCommandFailed;
    case CommandLine::Action::Version:
      // The same two lines as velnortool-shot: name and version, then what
      // the program is.
      return std::fputs("velnortool " VELNOR_VERSION "\nAutomatic Screen Velnor\n", out) >= 0 &&
                     std::fflush(out) == 0
                 ? kCommandDone
                 : kCommandFailed;
    case CommandLine::Action::Bad:
      std::fprintf(err, "velnortool: %s (see velnortool --help)\n", line.error.c_str());
      return kCommandBadArguments;
    case CommandLine::Action::Send:
      break;
  }
  const CommandResult result = SendCommand(socketPath, line.command, kAnswerTimeoutMs);
  switch (result.outcome) {
    case CommandResult::Outcome::NotRunning:
      std::fputs("velnortool: VelnorTOOL is not running\n", err);
      return kCommandFailed;
    case CommandResult::Outcome::Failed:
      std::fprintf(err, "velnortool: %s\n", result.text.c_str());
      return kCommandFailed;
    case CommandResult::Outcome::Replied:
      break;
  }
  if (!result.ok) {
    std::fprintf(err, "velnortool: %s\n", result.text.c_str());
    return kCommandFailed;
  }
  if (result.text.empty()) return kCommandDone;
  // A path that could not be printed is a failure the caller must see.
  const bool printed = std::fprintf(out, "%s\n", result.text.c_str()) >= 0 && std::fflush(out) == 0;
  return printed ? kCommandDone : kCommandFailed;
}

}  // namespace velnor
