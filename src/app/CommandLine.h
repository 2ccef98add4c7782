#pragma once
// The program's arguments: none starts the program as always; one command
// goes to the running copy and ends this process. Nothing here needs the
// toolkit or a display.

#include <cstdio>
#include <string>
#include <vector>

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
  std::string error;
};

// The arguments after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

extern const char* const kCommandUsage;

// Exit statuses a shortcut or a script can rely on.
constexpr int kCommandDone = 0;
constexpr int kCommandFailed = 1;
constexpr int kCommandBadArguments = 2;

// Carries out every action but Start: prints and returns the exit status.
// `socketPath` is where the running copy listens.
int RunCommandLine(const CommandLine& line, const std::string& socketPath, std::FILE* out,
                   std::FILE* err);

}  // namespace velnor
