#pragma once
// The program's arguments: none starts the program as always; one command
// goes to the running copy and ends this process. Nothing here needs the
// toolkit or a display.

#include <cstdio>
#include <string>
#include <vector>

#include "command/CommandMessages.h"
#include "common/UserLanguage.h"

namespace velnor {

struct CommandLine {
  enum class Action {
    Start,    // no arguments: the program itself
    Send,     // a command for the running copy (`command`)
    Help,     // print the usage
    Version,  // print the version
    Bad,      // an argument we do not know, or more than one command (`error`)
  };
  Action action = Action::Start;
  std::string command;  // the wire word: capture, capture-window, settings, quit
  // What is wrong with the arguments (Bad), and the argument it is about.
  CommandMessage error = CommandMessage::UnknownArgument;
  std::string badArgument;
};

// The arguments after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// Exit statuses a shortcut or a script can rely on.
constexpr int kCommandDone = 0;
constexpr int kCommandFailed = 1;
constexpr int kCommandBadArguments = 2;

// What carrying out a command line prints, and the status it ends with.
struct CommandOutcome {
  int status = kCommandDone;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// Carries out every action but Start, worded in `language`. `channel` is
// where the running copy listens (see SendCommand).
CommandOutcome CarryOutCommandLine(const CommandLine& line, const std::string& channel,
                                   UserLanguage language);

// CarryOutCommandLine, printed to `out` and `err`; returns the exit status
// (kCommandFailed when what was for `out` could not be printed).
// `socketPath` is where the running copy listens.
int RunCommandLine(const CommandLine& line, const std::string& socketPath, UserLanguage language,
                   std::FILE* out, std::FILE* err);

// The usage of --help, with the commands of the table of commands.
std::string UsageText(UserLanguage language);

// The line the client prints for an "error" answer's text (without the
// program's name): known reply words in `language`, anything else (an answer
// from another release) as it came.
std::string ErrorReplyText(UserLanguage language, const std::string& text);

}  // namespace velnor
