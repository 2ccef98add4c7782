/*
 * Reads the one-shot tool's arguments into a ShotCommand and works out the counter that --count
 * next stands for. ParseShotCommand walks the options once, so a later option overrides an earlier
 * one. It then checks how the options combine and fills the snapshot's format and folder; Help and
 * Version skip those checks. NextFreeCounter scans the target folder for names the counter mode
 * would have written, and CounterOf accepts only counters written in exactly the padded form.
 */
#include "cli/ShotCommand.h"

#include <dirent.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include "capture/MakeFileName.h"
#include "common/IntegerText.h"

namespace velnor {

const char* const kShotUsage =
    "usage: velnortool-shot [--window] [--cursor] [--format bmp|jpeg|png] [--quality N]\n"
    "                       [--output FILE | --dir DIR [--name-mode 0|1|2] [--name TEXT] [--count "
    "N|next]]\n"
    "       velnortool-shot --help | --version\n"
    "\n"
    "Takes one screenshot of the primary screen and prints the path of the file it wrote.\n"
    "\n"
    "  --window          the active window with its frame instead of the whole screen\n"
    "  --cursor          paint the mouse cursor into the shot\n"
    "  --format FORMAT   bmp, jpeg (progressive) or png; default the --output file's\n"
    "                    extension (.bmp, .jpg, .jpeg, .png), else png\n"
    "  --quality N       JPEG quality 0 to 100; default 100\n"
    "  --output FILE     write exactly to FILE\n"
    "  --dir DIR         write into DIR under a generated name; default the current folder\n"
    "  --name-mode M     0 date and time (3月7日9時5分2秒), 1 TEXT and the counter "
    "(ScreenShot001),\n"
    "                    2 TEXT, \"_\" and the date and time; default 0\n"
    "  --name TEXT       the name text of modes 1 and 2; default ScreenShot\n"
    "  --count N|next    the counter of mode 1; next: one more than the highest counter\n"
    "                    already in DIR for TEXT; default 1\n"
    "\n"
    "Exit status: 0 written, 1 the shot or the file failed, 2 bad arguments.\n";

namespace {

std::string FormatName(SaveFormat format) { return std::string(SaveFormatRowOf(format).name); }

// The format an output file's extension names; None if it names none.
SaveFormat FormatOfExtension(const std::string& path) {
  // Only a dot after the last slash counts. "shots.d/out" names no format, while "out.PNG" is
  // lowered to ".png" and compared with each row's two extensions.
  std::size_t dot = path.rfind('.');
  std::size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return SaveFormat::None;
  }
  std::string extension;
  for (char c : path.substr(dot)) {
    extension += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  for (const SaveFormatRow& row : kSaveFormats) {
    if (extension == row.extension || extension == row.otherExtension) return row.format;
  }
  return SaveFormat::None;
}

// The counter in a file name of the counter mode: exactly what the name
// maker writes for some number ("007", "-005", "1234"), nothing else.
std::optional<std::int32_t> CounterOf(std::string_view text) {
  // A leading minus is allowed but not counted in the length, so the digits themselves must number
  // 3 to 10.
  std::string_view digits = text.substr(!text.empty() && text.front() == '-' ? 1 : 0);
  if (digits.size() < 3 || digits.size() > 10) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::optional<std::int32_t> value = TryStrToInt(text);
  if (!value) return std::nullopt;
  char written[16];
  // Printing the value back at least three digits wide with zeros refuses every other spelling.
  // "007" gives 7, prints "007" and is accepted. "0007" also gives 7 but prints "007", so it is
  // refused. "-005" prints back as "-005".
  int length = std::snprintf(written, sizeof written, "%3.3d", static_cast<int>(*value));
  if (std::string_view(written, static_cast<std::size_t>(length)) != text) return std::nullopt;
  return value;
}

}  // namespace

std::int32_t NextFreeCounter(const std::string& folder, const std::string& nameText) {
  // The unique_ptr closes the directory on each way out of the function.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  // The error code is errno from opendir; Shoot turns it into the system's reason for the user.
  if (!dir) throw std::system_error(errno, std::generic_category(), folder);
  std::optional<std::int32_t> highest;
  while (const dirent* entry = ::readdir(dir.get())) {
    std::string_view name = entry->d_name;
    // Only names that start exactly with the name text are kept. The rest, e.g. "012.png" of
    // "ScreenShot012.png", must be a counter and an extension.
    if (name.substr(0, nameText.size()) != nameText) continue;
    name.remove_prefix(nameText.size());
    for (const SaveFormatRow& row : kSaveFormats) {
      const std::string_view extension = row.extension;
      // The remainder must be longer than the extension, so a bare "ScreenShot.png" yields no
      // counter. Only each row's main extension is tried here.
      if (name.size() <= extension.size() ||
          name.substr(name.size() - extension.size()) != extension) {
        continue;
      }
      std::optional<std::int32_t> counter =
          CounterOf(name.substr(0, name.size() - extension.size()));
      // The highest counter wins: 001, 007 and 012 in the folder give 12.
      if (counter && (!highest || *counter > *highest)) highest = counter;
    }
  }
  // No matching file, including an empty folder, starts the series at 1.
  if (!highest) return 1;
  // Past the largest counter comes 1, as in the program's own counter.
  return NextShotCount(*highest);
}

ShotCommand ParseShotCommand(const std::vector<std::string>& args, UserLanguage language) {
  // Every usage error is worded in the caller's language and thrown as ShotUsageError.
  auto error = [language](ShotMessage message, const std::vector<std::string>& texts = {}) {
    return ShotUsageError(ShotText(language, message, texts));
  };
  auto number = [&](const std::string& option, const std::string& text) {
    // Text that TryStrToInt rejects is reported with both the option and the text.
    std::optional<std::int32_t> value = TryStrToInt(text);
    if (!value) throw error(ShotMessage::NeedsInteger, {option, text});
    return *value;
  };

  ShotCommand command;
  command.snapshot.SaveFormat = SaveFormat::Png;
  command.snapshot.JpegQuality = 100;
  command.snapshot.NameMode = 0;
  command.snapshot.NameText = "ScreenShot";
  std::optional<std::string> dir;
  // None until --format names one.
  SaveFormat format = SaveFormat::None;
  bool namingGiven = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string option = args[i];
    std::optional<std::string> inlineValue;
    // Only arguments starting with "--" split at the first '='. "--quality=80" becomes option
    // --quality with inline value 80, while a plain "--quality" takes the next argument.
    if (std::size_t equals = option.find('=');
        option.rfind("--", 0) == 0 && equals != std::string::npos) {
      inlineValue = option.substr(equals + 1);
      option.erase(equals);
    }
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw error(ShotMessage::NeedsValue, {option});
      return args[++i];
    };
    auto flag = [&]() {
      // Flags refuse an inline value, so "--window=yes" is an error rather than a silently set
      // flag.
      if (inlineValue) throw error(ShotMessage::TakesNoValue, {option});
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
      std::string name = value();
      // Reset before the lookup, so that an unknown name in a repeated --format cannot keep an
      // earlier choice.
      format = SaveFormat::None;
      for (const SaveFormatRow& row : kSaveFormats) {
        if (name == row.name) format = row.format;
      }
      if (format == SaveFormat::None) throw error(ShotMessage::BadFormat, {name});
    } else if (option == "--quality") {
      std::string text = value();
      std::int32_t quality = number(option, text);
      // The range is checked on the parsed number but reported with the text as typed.
      if (quality < 0 || quality > 100) throw error(ShotMessage::BadQuality, {text});
      command.snapshot.JpegQuality = quality;
    } else if (option == "--output") {
      command.output = value();
      if (command.output->empty()) throw error(ShotMessage::EmptyOutput);
    } else if (option == "--dir") {
      dir = value();
      // An empty folder is refused here, which also means folder.back() below never reads an empty
      // string.
      if (dir->empty()) throw error(ShotMessage::EmptyDir);
    } else if (option == "--name-mode") {
      std::int32_t mode = number(option, value());
      if (mode < 0 || mode > 2) throw error(ShotMessage::BadNameMode);
      command.snapshot.NameMode = mode;
      namingGiven = true;
    } else if (option == "--name") {
      command.snapshot.NameText = value();
      namingGiven = true;
    } else if (option == "--count") {
      std::string text = value();
      command.countNext = text == "next";
      // "next" asks for a free number: the name never replaces a file, also
      // where the highest number is followed by 1 again or another shot
      // takes the number first.
      command.snapshot.KeepCount = command.countNext;
      // Any text other than "next" must be a number. A later plain --count turns KeepCount off
      // again.
      if (!command.countNext) {
        std::optional<std::int32_t> count = TryStrToInt(text);
        if (!count) throw error(ShotMessage::BadCount, {text});
        command.count = *count;
      }
      namingGiven = true;
    } else {
      throw error(ShotMessage::UnknownArgument, {args[i]});
    }
  }

  // Help and Version return before the combination checks, so "--help --output x --dir y" still
  // prints help.
  if (command.action != ShotCommand::Action::Shoot) return command;
  // --output fixes the whole path, so --dir or any naming option next to it is refused, even one
  // that only repeats a default.
  if (command.output && (dir || namingGiven)) throw error(ShotMessage::OutputExcludesNaming);
  // Modes 1 and 2 put the name text into the file name, so it may be empty only in mode 0.
  if (command.snapshot.NameMode != 0 && command.snapshot.NameText.empty()) {
    throw error(ShotMessage::EmptyName);
  }
  if (command.output) {
    const SaveFormat named = FormatOfExtension(*command.output);
    // A --format and an output extension naming different formats is an error. Either one alone
    // decides the format.
    if (format != SaveFormat::None && named != SaveFormat::None && format != named) {
      throw error(ShotMessage::FormatContradictsExtension, {FormatName(format), *command.output});
    }
    if (format == SaveFormat::None) format = named;
  }
  // When neither --format nor a known extension names a format, PNG is used.
  command.snapshot.SaveFormat = format != SaveFormat::None ? format : SaveFormat::Png;
  std::string folder = dir.value_or(".");
  // SavePath always ends in '/', because the file name is appended to it directly: --dir shots
  // gives "shots/", and no --dir gives "./".
  if (folder.back() != '/') folder += '/';
  command.snapshot.SavePath = folder;
  return command;
}

}  // namespace velnor
