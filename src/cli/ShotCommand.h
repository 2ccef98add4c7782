#pragma once
// The command line of the one-shot tool.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "capture/CaptureSnapshot.h"
#include "cli/ShotMessages.h"

namespace velnor {

// A command line the tool cannot run; the message says what is wrong, in
// the language the parser was given.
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
  // --count next: the counter follows the highest one already in the folder.
  bool countNext = false;
  std::optional<std::string> output;
};

extern const char* const kShotUsage;

// Parses the arguments after the program name. Defaults: the format the
// --output file's extension names (.bmp, .jpg, .jpeg, .png, any case), else
// PNG; quality 100, the current folder, naming by date and time, the name
// text "ScreenShot", counter 1. Numbers follow the program's integer text
// rule. Throws ShotUsageError for anything it does not accept.
ShotCommand ParseShotCommand(const std::vector<std::string>& args,
                             UserLanguage language = UserLanguage::English);

// The counter that --count next stands for: one more than the highest
// counter of a file named `nameText`, the counter and one of the program's
// extensions in `folder`; 1 when there is none. Throws std::system_error
// when the folder cannot be read.
std::int32_t NextFreeCounter(const std::string& folder, const std::string& nameText);

}  // namespace velnor
