/*
 * Finds a LOCPATH value under which the C library can load ja_JP.UTF-8. It first needs the
 * Japanese message catalog, then tries the system's own locale, and only then builds one with
 * localedef into a temporary folder. That folder lives for the rest of the process. A failed build
 * is remembered too, so later calls give the same reason without running localedef again.
 */
#include "support/JapaneseLocale.h"

#include <locale.h>
#include <unistd.h>

#include <memory>

#include "support/ImageOracle.h"

namespace velnor::test {

std::optional<std::string> JapaneseLocalePath(std::string* why) {
  if (::access("/usr/share/locale/ja/LC_MESSAGES/libc.mo", R_OK) != 0) {
    *why = "the C library's Japanese messages are not installed (package libc-l10n)";
    return std::nullopt;
  }
  if (locale_t system = ::newlocale(LC_ALL_MASK, "ja_JP.UTF-8", nullptr)) {
    ::freelocale(system);
    // An empty path means LOCPATH needs nothing added.
    return std::string();
  }
  // Built once per test process (a few seconds), never into the system.
  static const std::unique_ptr<TempDir> built = [] {
    auto folder = std::make_unique<TempDir>();
    const std::string command = "localedef -i ja_JP -f UTF-8 " +
                                ShellQuote(folder->File("ja_JP.UTF-8")) + " >/dev/null 2>&1";
    return RunCommand(command) == 0 ? std::move(folder) : nullptr;
  }();
  if (!built) {
    *why = "no ja_JP.UTF-8 locale, and localedef cannot build one (package locales)";
    return std::nullopt;
  }
  return built->Path().string();
}

}  // namespace velnor::test
