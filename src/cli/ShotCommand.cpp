#include "cli/ShotCommand.h"

#include <optional>
#include <string_view>

#include "common/IntegerText.h"

namespace velnor {

const char* const kShotUsage =
    "usage: velnortool-shot [--window] [--cursor] [--format bmp|jpeg|png] [--quality N]\n"
    "                       [--output FILE | --dir DIR [--name-mode 0|1|2] [--name TEXT] [--count "
    "N]]\n"
    "       velnortool-shot --help | --version\n"
    "\n"
    "Takes one screenshot of the primary screen and prints the path of the file it wrote.\n"
    "\n"
    "  --window          the active window with its frame instead of the whole screen\n"
    "  --cursor          paint the mouse cursor into the shot\n"
    "  --format FORMAT   bmp, jpeg (progressive) or png; default png\n"
    "  --quality N       JPEG quality 0 to 100; default 100\n"
    "  --output FILE     write exactly to FILE\n"
    "  --dir DIR         write into DIR under a generated name; default the current folder\n"
    "  --name-mode M     0 date and time (3月7日9時5分2秒), 1 TEXT and the counter "
    "(ScreenShot001),\n"
    "                    2 TEXT, \"_\" and the date and time; default 0\n"
    "  --name TEXT       the name text of modes 1 and 2; default ScreenShot\n"
    "  --count N         the counter of mode 1; default 1\n"
    "\n"
    "Exit status: 0 written, 1 the shot or the file failed, 2 bad arguments.\n";

namespace {

std::int32_t Number(std::string_view option, const std::string& text) {
  std::optional<std::int32_t> value = TryStrToInt(text);
  if (!value) throw ShotUsageError(std::string(option) + " needs an integer, not '" + text + "'");
  return *value;
}

}  // namespace

ShotCommand ParseShotCommand(const std::vector<std::string>& args) {
  ShotCommand command;
  command.snapshot.SaveFormat = 2;
  command.snapshot.JpegQuality = 100;
  command.snapshot.NameMode = 0;
  command.snapshot.NameText = "ScreenShot";
  std::optional<std::string> dir;
  bool namingGiven = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string option = args[i];
    std::optional<std::string> inlineValue;
    if (std::size_t equals = option.find('=');
        option.rfind("--", 0) == 0 && equals != std::string::npos) {
      inlineValue = option.substr(equals + 1);
      option.erase(equals);
    }
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw ShotUsageError(option + " needs a value");
      return args[++i];
    };
    auto flag = [&]() {
      if (inlineValue) throw ShotUsageError(option + " takes no value");
    };

    if (option == "--help") {
      flag();
      command.action = ShotCommand::Action::Help;
    } else if (option == "--version") {
      flag();
      command.action = ShotCommand::Action::Version;
    } else if (option == "--window") {
      flag();
      command.window = true;
    } else if (option == "--cursor") {
      flag();
      command.cursor = true;
    } else if (option == "--format") {
      std::string format = value();
      if (format == "bmp")
        command.snapshot.SaveFormat = 0;
      else if (format == "jpeg")
        command.snapshot.SaveFormat = 1;
      else if (format == "png")
        command.snapshot.SaveFormat = 2;
      else
        throw ShotUsageError("--format is bmp, jpeg or png, not '" + format + "'");
    } else if (option == "--quality") {
      command.snapshot.JpegQuality = Number(option, value());
    } else if (option == "--output") {
      command.output = value();
      if (command.output->empty()) throw ShotUsageError("--output needs a file name");
    } else if (option == "--dir") {
      dir = value();
      if (dir->empty()) throw ShotUsageError("--dir needs a folder");
    } else if (option == "--name-mode") {
      std::int32_t mode = Number(option, value());
      if (mode < 0 || mode > 2) throw ShotUsageError("--name-mode is 0, 1 or 2");
      command.snapshot.NameMode = mode;
      namingGiven = true;
    } else if (option == "--name") {
      command.snapshot.NameText = value();
      namingGiven = true;
    } else if (option == "--count") {
      command.count = Number(option, value());
      namingGiven = true;
    } else {
      throw ShotUsageError("unknown argument '" + args[i] + "'");
    }
  }

  if (command.action != ShotCommand::Action::Shoot) return command;
  if (command.output && (dir || namingGiven)) {
    throw ShotUsageError(
        "--output names the file itself: no --dir, --name-mode, --name or --count with it");
  }
  if (command.snapshot.NameMode != 0 && command.snapshot.NameText.empty()) {
    throw ShotUsageError("--name must not be empty with --name-mode 1 or 2");
  }
  std::string folder = dir.value_or(".");
  if (folder.back() != '/') folder += '/';
  command.snapshot.SavePath = folder;
  return command;
}

}  // namespace velnor
