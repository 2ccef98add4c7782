// Which language the locale variables choose, and the embedded English
// translation behind it.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ui/UiLanguage.h"

namespace velnor::test {
namespace {

// LanguageFromEnvironment reads through a lookup function, so each case runs from its own map
// without touching the process environment.
TEST(UiLanguageTest, LocaleVariablesChooseJapaneseOrEnglish) {
  using Environment = std::map<std::string, std::string>;
  constexpr UiLanguage ja = UiLanguage::Japanese;
  constexpr UiLanguage en = UiLanguage::English;
  struct Case {
    Environment environment;
    UiLanguage expected;
  };
  // No variables gives English, and only a "ja" language chooses Japanese. LC_ALL outranks
  // LC_MESSAGES, which outranks LANG. LANGUAGE outranks all three, unless the resulting locale is
  // C, POSIX or unset.
  const Case cases[] = {
      {{}, en},
      {{{"LANG", "ja_JP.UTF-8"}}, ja},
      {{{"LANG", "ja_JP.eucJP"}}, ja},
      {{{"LANG", "ja"}}, ja},
      {{{"LANG", "C.UTF-8"}}, en},
      {{{"LANG", "en_US.UTF-8"}}, en},
      {{{"LANG", "de_DE.UTF-8"}}, en},
      {{{"LANG", "jv_ID.UTF-8"}}, en},  // Javanese, not Japanese
      {{{"LANG", ""}, {"LC_MESSAGES", ""}, {"LC_ALL", ""}}, en},
      // LC_ALL over LC_MESSAGES over LANG.
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, ja},
      {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, en},
      {{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LC_ALL", "C"}}, en},
      {{{"LANG", "C"}, {"LC_ALL", "ja_JP.UTF-8"}}, ja},
      // LANGUAGE over all of them, its first entry in a language we have.
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ja"}}, ja},
      {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "en_US:ja"}}, en},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fr:ja_JP:en"}}, ja},
      {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "fr:de"}}, en},
      {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", ""}}, ja},
      // ... but not over the C locale.
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "ja"}}, en},
      {{{"LC_ALL", "POSIX"}, {"LANGUAGE", "ja"}}, en},
      {{{"LANGUAGE", "ja"}}, en},
  };
  for (const Case& c : cases) {
    // shown lists the case's variables for the failure message.
    std::string shown;
    for (const auto& [name, value] : c.environment)
      shown.append(name).append("=").append(value).append(" ");
    // A missing name yields null, as getenv does.
    const auto lookup = [&c](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(LanguageFromEnvironment(lookup), c.expected) << shown;
  }
}

// Japanese is the source language and has no translation, so only English loads from the
// resources.
TEST(UiLanguageTest, EnglishComesFromTheEmbeddedTranslation) {
  EXPECT_EQ(LoadTranslation(UiLanguage::Japanese), nullptr);
  const std::unique_ptr<QTranslator> english = LoadTranslation(UiLanguage::English);
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(english->language(), QStringLiteral("en"));
  // The source text "ja" in context SettingsWindow is a marker whose translation names the
  // language of the translation.
  EXPECT_EQ(english->translate("SettingsWindow", "ja", "the language of this translation"),
            QStringLiteral("en"));
  EXPECT_EQ(english->translate(
                "Messages", "多重起動防止用のロックファイルを安全に使えないため起動を中止します"),
            QStringLiteral(
                "VelnorTOOL will not start: its single-instance lock file cannot be used safely."));
}

}  // namespace
}  // namespace velnor::test
