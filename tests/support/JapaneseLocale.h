#pragma once
// A Japanese locale for the tests of the system's Japanese reasons, on a
// machine where none was generated (a fresh Debian root has only C.UTF-8).

#include <optional>
#include <string>

namespace velnor::test {

// What LOCPATH must hold for the C library to find ja_JP.UTF-8: "" when the
// system has it; else a folder where the locale was built for this test
// process from the locale sources (package locales). nullopt, with `why`
// saying what is missing, when the C library's Japanese texts (package
// libc-l10n) or the sources are not there.
std::optional<std::string> JapaneseLocalePath(std::string* why);

}  // namespace velnor::test
