#pragma once
// The command line of the one-shot tool.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "capture/CaptureSnapshot.h"

namespace velnor {

// A command line the tool cannot run; the message says what is wrong.
class ShotUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ShotCommand {
  enum class Action { Shoot, Help, Version };
  Action action = Action::Shoot;
  bool window = false;
  bool cursor = false;
  CaptureSnapshot snapshot;  // SaveFormat, JpegQuality, NameMode, SavePath, NameText
  std::int32_t count = 1;
  std::optional<std::string> output;
};

extern const char* const kShotUsage;

// Parses the arguments after the program name. Defaults: PNG, quality 100,
// the current folder, naming by date and time, the name text "ScreenShot",
// counter 1. Numbers follow the program's integer text rule. Throws
// ShotUsageError for anything it does not accept.
ShotCommand ParseShotCommand(const std::vector<std::string>& args);

}  // namespace velnor
