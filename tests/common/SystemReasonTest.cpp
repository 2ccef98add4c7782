#include "common/SystemReason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <string>

#include "support/JapaneseLocale.h"

namespace velnor {
namespace {

// Sets the locale variables (unset where null) and the process's locale as a
// toolkit does at start, and puts both back afterwards.
class LocaleEnvironment {
 public:
  LocaleEnvironment(const char* lang, const char* language) {
    Set("LANG", lang);
    Set("LANGUAGE", language);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    std::setlocale(LC_ALL, "");
  }
  ~LocaleEnvironment() {
    ::unsetenv("LANG");
    ::unsetenv("LANGUAGE");
    std::setlocale(LC_ALL, "C");
  }
  LocaleEnvironment(const LocaleEnvironment&) = delete;
  LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

 private:
  static void Set(const char* name, const char* value) {
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
};

TEST(SystemReason, NoErrorHasNoReason) {
  EXPECT_EQ(SystemReason(0, UserLanguage::English), "");
  EXPECT_EQ(SystemReason(0, UserLanguage::Japanese), "");
}

// The reason follows the line's language, not whatever the process's
// locale and LANGUAGE would make the C library say. A Japanese reason comes
// in UTF-8 even where only the messages' locale is Japanese.
TEST(SystemReason, ReadsInTheLinesLanguageAndInUtf8) {
  std::string why;
  const std::optional<std::string> localePath = test::JapaneseLocalePath(&why);
  if (localePath && !localePath->empty()) ::setenv("LOCPATH", localePath->c_str(), 1);
  struct Case {
    const char* lang;
    const char* language;
    UserLanguage line;
    int error;
    const char* expected;
    bool needsJapanese;
  };
  const Case cases[] = {
      {"C.UTF-8", "ja", UserLanguage::English, EACCES, "Permission denied", false},
      {"ja_JP.UTF-8", nullptr, UserLanguage::English, ENOENT, "No such file or directory", false},
      {nullptr, nullptr, UserLanguage::English, ENAMETOOLONG, "File name too long", false},
      {"ja_JP.UTF-8", nullptr, UserLanguage::Japanese, EACCES, "許可がありません", true},
      {"ja_JP.UTF-8", "ja", UserLanguage::Japanese, ENOENT,
       "そのようなファイルやディレクトリはありません", true},
      {"en_US.UTF-8", "ja", UserLanguage::Japanese, EACCES, "許可がありません", true},
      {"ja_JP.eucJP", nullptr, UserLanguage::Japanese, EACCES, "許可がありません", true},
      {"C", nullptr, UserLanguage::Japanese, EACCES, "許可がありません", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang ? c.lang : "(no LANG)") +
                 " LANGUAGE=" + (c.language ? c.language : "(unset)"));
    if (c.needsJapanese && !localePath) continue;
    const LocaleEnvironment environment(c.lang, c.language);
    EXPECT_EQ(SystemReason(c.error, c.line), c.expected);
    // What a program that sets only the messages' locale gets.
    std::setlocale(LC_ALL, "C");
    std::setlocale(LC_MESSAGES, "");
    EXPECT_EQ(SystemReason(c.error, c.line), c.expected);
  }
  ::unsetenv("LOCPATH");
  if (!localePath) GTEST_SKIP() << "Japanese reasons not checked: " << why;
}

}  // namespace
}  // namespace velnor
