#include "settings/AutostartEntry.h"

namespace velnor {

std::string QuoteDesktopExec(std::string_view path) {
  // First the argument: inside double quotes, ", `, $ and \ take a
  // backslash, and a literal % is doubled so it is no field code.
  std::string argument = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') argument += '\\';
    if (c == '%') argument += '%';
    argument += c;
  }
  argument += '"';
  // Then the string value: every backslash is escaped once more, and the
  // control characters a line cannot hold get their escapes.
  std::string value;
  for (char c : argument) {
    switch (c) {
      case '\\':
        value += "\\\\";
        break;
      case '\n':
        value += "\\n";
        break;
      case '\t':
        value += "\\t";
        break;
      case '\r':
        value += "\\r";
        break;
      default:
        value += c;
        break;
    }
  }
  return value;
}

std::string AutostartEntryText(std::string_view exeName) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=VelnorTOOL\n"
         "Exec=" +
         QuoteDesktopExec(exeName) + "\n";
}

std::string RunCommandText(std::string_view exeName) {
  // Windows names cannot hold a double quote, so quoting the whole path is
  // all a command line needs.
  std::string command = "\"";
  for (char c : exeName) command += c == '/' ? '\\' : c;
  return command + '"';
}

}  // namespace velnor
