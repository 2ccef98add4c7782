#include "settings/IniFile.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "IniRoundTrip.h"
#include "ScopedEnvironment.h"
#include "SettingsFiles.h"
#include "settings/CountStore.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsErrors.h"
#include "support/ImageOracle.h"
#include "support/LinuxProgramsOnly.h"

namespace velnor {
namespace {

using test::ReadText;
using test::TempDir;
using test::WriteText;

// ---------------------------------------------------------------- reading

struct ReadCase {
  const char* name;
  std::string file;
  const char* section;
  const char* key;
  std::string expected;  // "<default>" when the fallback must come back
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadsValue) {
  const ReadCase& c = GetParam();
  TempDir dir;
  WriteText(dir.File("setting.ini"), c.file);
  IniFile ini(dir.File("setting.ini"));
  EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, IniReadTest,
    ::testing::Values(
        ReadCase{"Plain", "[Save]\nName=shot\n", "Save", "Name", "shot"},
        ReadCase{"CaseOfSectionAndKey", "[SAVE]\nnAmE=shot\n", "Save", "Name", "shot"},
        ReadCase{"SpacesAndTabsAround", "  [ Save ]  \n \t Name \t=  a b \t\n", "Save", "Name",
                 "a b"},
        ReadCase{"DoubleQuotesKeepSpaces", "[Save]\nName=\"  a b  \"\n", "Save", "Name", "  a b  "},
        ReadCase{"SingleQuotes", "[Save]\nName='x'\n", "Save", "Name", "x"},
        ReadCase{"OnlyOnePairRemoved", "[Save]\nName=\"\"x\"\"\n", "Save", "Name", "\"x\""},
        ReadCase{"UnmatchedQuotesStay", "[Save]\nName=\"x'\n", "Save", "Name", "\"x'"},
        ReadCase{"EmptyValueIsNotDefault", "[Save]\nName=\n", "Save", "Name", ""},
        ReadCase{"EmptyQuotedValue", "[Save]\nName=\"\"\n", "Save", "Name", ""},
        ReadCase{"EqualsInValue", "[Save]\nName=a=b;c\n", "Save", "Name", "a=b;c"},
        ReadCase{"CommentedKey", "[Save]\n;Name=old\n  ; Name=older\n", "Save", "Name",
                 "<default>"},
        ReadCase{"KeyOfOtherSection", "[Image]\nName=x\n[Save]\n", "Save", "Name", "<default>"},
        ReadCase{"KeyBeforeAnySection", "Name=x\n[Save]\n", "Save", "Name", "<default>"},
        ReadCase{"FirstOfTwoKeys", "[Save]\nName=a\nName=b\n", "Save", "Name", "a"},
        ReadCase{"FirstOfTwoSections", "[Save]\nPath=p\n[Save]\nName=b\n", "Save", "Name",
                 "<default>"},
        ReadCase{"CrlfLineEnds", "[Save]\r\nName=shot\r\n", "Save", "Name", "shot"},
        ReadCase{"NoFinalLineEnd", "[Save]\nName=shot", "Save", "Name", "shot"},
        ReadCase{"Utf8Bom", "\xEF\xBB\xBF[Save]\nName=shot\n", "Save", "Name", "shot"},
        ReadCase{"Japanese", "[Save]\nName=スクリーン 写真\n", "Save", "Name", "スクリーン 写真"},
        ReadCase{"LineWithoutEquals", "[Save]\nName\nName=x\n", "Save", "Name", "x"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(IniFile, MissingFileGivesDefaults) {
  TempDir dir;
  IniFile ini(dir.File("none.ini"));
  EXPECT_EQ(ini.ReadString("Save", "Name", "ScreenShot"), "ScreenShot");
  EXPECT_EQ(ini.ReadInteger("Save", "Count", 1), 1);
  EXPECT_TRUE(ini.ReadBool("Save", "Clear", true));
  EXPECT_FALSE(ini.ReadBool("Image", "Cursor", false));
}

#ifndef _WIN32  // permissions, FIFOs, sockets, devices and links are Linux's
// Something at the settings path that exists but cannot be read, or is no
// regular file: loading refuses it (without blocking on a FIFO), so that no
// save can ever write defaults over it, and leaves it as it was.
struct UnreadableCase {
  const char* name;
  std::function<void(const std::string& path, const std::string& folder)> make;
  int systemError;  // what the error carries; 0: refused for its kind
};

void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

class IniUnreadableTest : public ::testing::TestWithParam<UnreadableCase> {};

// The constructor's outcome: the refusal's errno value plus one, 0 when it
// loaded, -1 for any other end.
int LoadOutcome(const std::string& path) {
  try {
    IniFile ini(path);
    return 0;
  } catch (const ESettingsReadError& error) {
    return error.Path == path ? error.SystemError + 1 : -1;
  } catch (...) {
    return -1;
  }
}

TEST_P(IniUnreadableTest, RefusesToLoad) {
  const UnreadableCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("setting.ini");
  c.make(path, dir.Path().string());
  struct stat before {};
  ASSERT_EQ(::lstat(path.c_str(), &before), 0);

  int outcome = -1;
  if (c.systemError == EACCES && ::geteuid() == 0) {
    // Permissions do not bind root: the load runs as another user, in a
    // child process that can drop root for good.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
          ::setresuid(65534, 65534, 65534) != 0) {
        ::_exit(255);
      }
      ::_exit(LoadOutcome(path) & 0xFF);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 255) << "could not become another user";
    outcome = WEXITSTATUS(status) == 0xFF ? -1 : WEXITSTATUS(status);
  } else {
    outcome = LoadOutcome(path);
  }
  EXPECT_EQ(outcome, c.systemError + 1);

  struct stat after {};
  ASSERT_EQ(::lstat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, IniUnreadableTest,
    ::testing::Values(UnreadableCase{"NoPermission",
                                     [](const std::string& path, const std::string&) {
                                       WriteText(path, "[Save]\nCount=44\n");
                                       ASSERT_EQ(::chmod(path.c_str(), 0), 0);
                                     },
                                     EACCES},
                      UnreadableCase{"Fifo",
                                     [](const std::string& path, const std::string&) {
                                       ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                                     },
                                     0},
                      UnreadableCase{"Folder",
                                     [](const std::string& path, const std::string&) {
                                       std::filesystem::create_directory(path);
                                     },
                                     EISDIR},
                      UnreadableCase{"Socket",
                                     [](const std::string& path, const std::string&) {
                                       const int fd =
                                           ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                                       ASSERT_GE(fd, 0);
                                       sockaddr_un address{};
                                       address.sun_family = AF_UNIX;
                                       ASSERT_LT(path.size(), sizeof address.sun_path);
                                       path.copy(address.sun_path, path.size());
                                       const int bound =
                                           ::bind(fd, reinterpret_cast<sockaddr*>(&address),
                                                  sizeof address);
                                       ::close(fd);
                                       ASSERT_EQ(bound, 0);
                                     },
                                     0},
                      UnreadableCase{"LinkToDevice",
                                     [](const std::string& path, const std::string&) {
                                       std::filesystem::create_symlink("/dev/null", path);
                                     },
                                     0},
                      UnreadableCase{"LinkToFifo",
                                     [](const std::string& path, const std::string& folder) {
                                       ASSERT_EQ(::mkfifo((folder + "/pipe").c_str(), 0600), 0);
                                       std::filesystem::create_symlink("pipe", path);
                                     },
                                     0},
                      UnreadableCase{"LinkLoop",
                                     [](const std::string& path, const std::string& folder) {
                                       std::filesystem::create_symlink("other.ini", path);
                                       std::filesystem::create_symlink("setting.ini",
                                                                       folder + "/other.ini");
                                     },
                                     ELOOP}),
    [](const auto& p) { return std::string(p.param.name); });
#endif

// Each key read the way the program loads it: integer and Boolean keys by
// the integer text rule with the key's own default.
std::string ReadAsLoaded(const IniFile& ini, const SettingKey& key) {
  const auto fallback = std::string(key.fallback);
  switch (key.kind) {
    case SettingKind::Integer:
      return std::to_string(ini.ReadInteger(key.section, key.key, std::stoi(fallback)));
    case SettingKind::Boolean:
      return ini.ReadBool(key.section, key.key, fallback == "1") ? "1" : "0";
    case SettingKind::Text:
      break;
  }
  return ini.ReadString(key.section, key.key, key.fallback);
}

const SettingKey& KeyNamed(std::string_view name) {
  for (const SettingKey& key : kSettingKeys) {
    if (key.key == name) return key;
  }
  throw std::logic_error("no such key");
}

struct TypedCase {
  const char* name;
  std::string file;
  const char* key;
  const char* expected;
};

void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.name; }

class SettingsValueTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(SettingsValueTest, LoadsAsTheProgramDoes) {
  const TypedCase& c = GetParam();
  TempDir dir;
  WriteText(dir.File("setting.ini"), c.file);
  IniFile ini(dir.File("setting.ini"));
  EXPECT_EQ(ReadAsLoaded(ini, KeyNamed(c.key)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsValueTest,
    ::testing::Values(
        TypedCase{"FormatOutOfList", "[Image]\nFormat=7\n", "Format", "7"},
        TypedCase{"PageOutOfRange", "[Other]\nPage=9\n", "Page", "9"},
        TypedCase{"FileMinusOne", "[Save]\nFile=-1\n", "File", "-1"},
        TypedCase{"CountDollarHex", "[Save]\nCount=$1F\n", "Count", "31"},
        TypedCase{"CountZeroXHex", "[Save]\nCount=0x10\n", "Count", "16"},
        TypedCase{"CountAllFs", "[Save]\nCount=$FFFFFFFF\n", "Count", "-1"},
        TypedCase{"CountLetters", "[Save]\nCount=abc\n", "Count", "1"},
        TypedCase{"CountEmpty", "[Save]\nCount=\n", "Count", "1"},
        TypedCase{"CountOutOfRange", "[Save]\nCount=2147483648\n", "Count", "1"},
        TypedCase{"CountQuoted", "[Save]\nCount=\"42\"\n", "Count", "42"},
        TypedCase{"CountTrailingSpaceInQuotes", "[Save]\nCount=\"42 \"\n", "Count", "1"},
        TypedCase{"CursorTwo", "[Image]\nCursor=2\n", "Cursor", "1"},
        TypedCase{"CursorMinusOne", "[Image]\nCursor=-1\n", "Cursor", "1"},
        TypedCase{"CursorWord", "[Image]\nCursor=yes\n", "Cursor", "0"},
        TypedCase{"ClearWord", "[Save]\nClear=yes\n", "Clear", "1"},
        TypedCase{"ClearZero", "[Save]\nClear=0\n", "Clear", "0"},
        TypedCase{"QualityKeptAsText", "[Image]\nQuality=150\n", "Quality", "150"},
        TypedCase{"IntervalKeptAsText", "[Other]\nInterval=abc\n", "Interval", "abc"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(IniFile, NoFileLoadsEveryDefault) {
  TempDir dir;
  IniFile ini(dir.File("setting.ini"));
  for (const SettingKey& key : kSettingKeys) {
    EXPECT_EQ(ReadAsLoaded(ini, key), key.fallback) << key.key;
  }
}

TEST(IniFile, LongValueIsCutOnACharacterBoundary) {
  struct Case {
    std::string value;
    std::size_t expectedBytes;
  };
  const std::string kana = "あ";  // three bytes
  const std::vector<Case> cases = {
      {std::string(3000, 'a'), 2047},
      {std::string(2047, 'a'), 2047},
      {std::string(2044, 'a') + kana + "b", 2047},  // ends exactly at the limit
      {std::string(2045, 'a') + kana, 2045},        // would be split after 2 bytes
      {std::string(2046, 'a') + kana, 2046},        // would be split after 1 byte
      {std::string(2040, 'a') + "😀😀😀", 2044},       // four-byte characters
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteText(dir.File("setting.ini"), "[Save]\nName=" + c.value + "\n");
    IniFile ini(dir.File("setting.ini"));
    const std::string got = ini.ReadString("Save", "Name", "");
    EXPECT_EQ(got, c.value.substr(0, c.expectedBytes));
  }
}

TEST(IniFile, ShiftJisFileIsConverted) {
  VELNOR_LINUX_ONLY("iconv makes the Shift-JIS file");
  TempDir dir;
  const std::string path = dir.File("setting.ini");
  // What the Windows program writes: code page 932 bytes. "表" ends in 0x5C,
  // the byte of a backslash, which must not be taken as one.
  const std::string source = "[Save]\r\nPath=C:\\表\\写真\\\r\nName=ｽｸﾘｰﾝショット\r\n";
  WriteText(dir.File("utf8.txt"), source);
  ASSERT_EQ(test::RunCommand("iconv -f UTF-8 -t CP932 " + test::ShellQuote(dir.File("utf8.txt")) +
                             " > " + test::ShellQuote(path)),
            0);
  ASSERT_NE(ReadText(path), source);

  // A byte that starts no character: it reads as U+FFFD, and stays as it
  // is on disk while its line is not written.
  const std::string sjis = ReadText(path) + "; \x85\x20\r\n";
  WriteText(path, sjis);

  IniFile ini(path);
  EXPECT_EQ(ini.ReadString("Save", "Path", ""), "C:\\表\\写真\\");
  EXPECT_EQ(ini.ReadString("Save", "Name", ""), "ｽｸﾘｰﾝショット");

  // Written back in Shift-JIS, every other line byte for byte.
  ini.WriteString("Save", "Count", "2");
  ini.WriteString("Save", "Name", "画面");
  ini.Flush();
  EXPECT_FALSE(ini.BecameUtf8());
  const std::string sjisName = "Name=\x89\xE6\x96\xCA\r\n";
  std::string expected = sjis;
  expected.replace(expected.find("Name="), expected.find("\r\n;") + 2 - expected.find("Name="),
                   sjisName + "Count=2\r\n");
  EXPECT_EQ(ReadText(path), expected);
  EXPECT_EQ(IniFile(path).ReadString("Save", "Name", ""), "画面");

  // A value Shift-JIS cannot hold makes the whole file UTF-8.
  ini.WriteString("Save", "Name", "Café");
  EXPECT_TRUE(ini.BecameUtf8());
  ini.Flush();
  EXPECT_EQ(ReadText(path),
            "[Save]\r\nPath=C:\\表\\写真\\\r\nName=Café\r\nCount=2\r\n; \xEF\xBF\xBD \r\n");
}

// ---------------------------------------------------------------- writing

TEST(IniFile, FileCreatedFromNothingHasTheKeysInOrder) {
  TempDir dir;
  IniFile ini(dir.File("setting.ini"));
  for (const SettingKey& key : kSettingKeys) ini.WriteString(key.section, key.key, key.fallback);
  ini.Flush();
  EXPECT_EQ(ReadText(dir.File("setting.ini")),
            "[Image]\nFormat=0\nQuality=100\nCursor=0\n"
            "[Save]\nCount=1\nPath=\nFile=1\nName=ScreenShot\nClear=1\n"
            "[Other]\nPage=3\nTimer=0\nInterval=2\nActive=0\nAuto=0\nStartup=0\n");
}

TEST(IniFile, WriteKeepsEveryOtherLineByteForByte) {
  TempDir dir;
  const std::string path = dir.File("setting.ini");
  WriteText(path,
            "; made by hand\r\n"
            "[Image]\r\n"
            "  FORMAT = 2   ; old\r\n"
            "Quality=100\r\n"
            "\r\n"
            "[Mine]\r\n"
            "Colour = \"dark blue\"\r\n"
            "odd line without equals\r\n"
            "[Save]\r\n"
            "Path=/tmp\r\n"
            "\r\n"
            "\r\n"
            "; trailing comment");
  IniFile ini(path);
  ini.WriteInteger("Image", "Format", 1);   // replaced in place, spelling kept
  ini.WriteString("Save", "Name", "shot");  // added after the section's last key
  ini.WriteBool("Other", "Timer", true);    // a new section at the end
  ini.Flush();
  EXPECT_EQ(ReadText(path),
            "; made by hand\r\n"
            "[Image]\r\n"
            "FORMAT=1\r\n"
            "Quality=100\r\n"
            "\r\n"
            "[Mine]\r\n"
            "Colour = \"dark blue\"\r\n"
            "odd line without equals\r\n"
            "[Save]\r\n"
            "Path=/tmp\r\n"
            "Name=shot\r\n"
            "\r\n"
            "\r\n"
            "; trailing comment\r\n"
            "[Other]\r\n"
            "Timer=1\r\n");
}

TEST(IniFile, KeyGoesRightAfterAnEmptySectionHeader) {
  TempDir dir;
  const std::string path = dir.File("setting.ini");
  WriteText(path, "[Save]\n\n[Other]\nPage=1\n");
  IniFile ini(path);
  ini.WriteString("save", "Name", "x");
  ini.Flush();
  EXPECT_EQ(ReadText(path), "[Save]\nName=x\n\n[Other]\nPage=1\n");
}

TEST(IniFile, Utf8BomIsKept) {
  TempDir dir;
  const std::string path = dir.File("setting.ini");
  WriteText(path, "\xEF\xBB\xBF[Save]\nName=a\n");
  IniFile ini(path);
  ini.WriteString("Save", "Name", "b");
  ini.Flush();
  EXPECT_EQ(ReadText(path), "\xEF\xBB\xBF[Save]\nName=b\n");
}

TEST(IniFile, ValuesThatWouldNotReadBackAreQuoted) {
  struct Case {
    std::string value;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"plain", "Name=plain"},
      {"", "Name="},
      {" lead", "Name=\" lead\""},
      {"trail\t", "Name=\"trail\t\""},
      {"\"quoted\"", "Name=\"\"quoted\"\""},
      {"'single'", "Name=\"'single'\""},
      {"\"half", "Name=\"half"},
      {";not a comment", "Name=;not a comment"},
      {"two\nlines\r", "Name=\"two lines \""},  // a value is one line
  };
  for (const Case& c : cases) {
    TempDir dir;
    IniFile ini(dir.File("setting.ini"));
    ini.WriteString("Save", "Name", c.value);
    EXPECT_EQ(ini.Text(), "[Save]\n" + c.line + "\n") << c.value;
  }
}

// Random texts made of the characters that matter to the format must read
// back exactly as they were written, both as new keys and as replacements.
TEST(IniFile, RandomTextsRoundTrip) {
  const std::vector<std::string> pieces = {" ",  "\t", "\"", "'", "=",    ";",  "[",    "]", "#",
                                           "\\", "a",  "Z",  "0", "日本", "ｶﾅ", "写真", "$", "%"};
  std::mt19937 random(20261217);
  auto randomText = [&]() {
    std::string text;
    const auto length = std::uniform_int_distribution<int>(0, 24)(random);
    for (int i = 0; i < length; ++i) {
      text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
    }
    return text;
  };
  TempDir dir;
  const std::string path = dir.File("setting.ini");
  for (int round = 0; round < 2; ++round) {
    std::vector<std::string> texts;
    {
      IniFile ini(path);
      for (int i = 0; i < 300; ++i) {
        texts.push_back(randomText());
        ini.WriteString(i % 2 ? "Save" : "Other", "Key" + std::to_string(i), texts.back());
      }
      ini.Flush();
    }
    IniFile reread(path);
    for (int i = 0; i < 300; ++i) {
      ASSERT_EQ(reread.ReadString(i % 2 ? "Save" : "Other", "Key" + std::to_string(i), "<none>"),
                texts[static_cast<std::size_t>(i)])
          << "round " << round << " key " << i;
    }
  }
}

// Whatever a damaged file holds, loading it does not crash and the keys
// the program writes read back afterwards.
TEST(IniFile, GarbageFilesLoadAndAcceptWrites) {
  std::mt19937 random(7);
  const std::vector<std::string> fragments = {
      "[",    "]",     "=",       ";",    "\r",
      "\n",   "\"",    "'",       " ",    "Image",
      "Save", "Other", "Format",  "Name", std::string(1, '\0'),
      "\xFF", "\x81",  "\xE3\x81"};
  TempDir dir;
  const std::string path = dir.File("setting.ini");
  for (int round = 0; round < 25; ++round) {
    std::string garbage;
    const int parts = std::uniform_int_distribution<int>(0, 400)(random);
    for (int i = 0; i < parts; ++i) {
      if (std::uniform_int_distribution<int>(0, 1)(random) == 0) {
        garbage += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
      } else {
        garbage +=
            fragments[std::uniform_int_distribution<std::size_t>(0, fragments.size() - 1)(random)];
      }
    }
    if (round % 5 == 0) garbage += "[Save]\nName=" + std::string(1 << 20, 'x');  // one huge line
    WriteText(path, garbage);

    IniFile ini(path);
    for (const SettingKey& key : kSettingKeys) (void)ini.ReadString(key.section, key.key, "");
    for (const SettingKey& key : kSettingKeys) ini.WriteString(key.section, key.key, key.fallback);
    ini.Flush();

    IniFile reread(path);
    for (const SettingKey& key : kSettingKeys) {
      EXPECT_EQ(reread.ReadString(key.section, key.key, "<none>"), key.fallback)
          << "round " << round << " key " << key.key;
    }
  }
}

// A file that ends in a carriage return without a line feed: the keys the
// program adds must not turn that return into a line end that changes what
// the line before it says (here: splits the section header off its keys).
TEST(IniFile, LoneCarriageReturnAtTheEndKeepsItsSection) {
  struct Case {
    std::string file;
    const char* section;
    const char* key;
  };
  const Case cases[] = {
      {"[Image\r", "Image", "Format"},
      {"[Save\r", "Save", "Count"},
      {"[Save]\nName=a\r", "Save", "Name"},
      {"; note\r\n[Other]\r", "Other", "Page"},
  };
  TempDir dir;
  const std::string path = dir.File("setting.ini");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteText(path, c.file);
    {
      IniFile ini(path);
      EXPECT_EQ(ini.Text(), c.file) << "an unchanged file must keep its bytes";
      ini.WriteInteger(c.section, c.key, 2);
      ini.Flush();
    }
    EXPECT_EQ(IniFile(path).ReadInteger(c.section, c.key, -1), 2) << ReadText(path);
  }
}

// Random files built from the bytes that matter to the format, put through
// load, read, write, save and reload; the same check the libFuzzer target
// runs (see fuzz/README.md), bounded here to a few seconds.
TEST(IniFile, RandomBytesReadBackAsWritten) {
  std::mt19937 random(10);
  auto pick = [&random](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  // Pieces of lines, and the ends a line can have (a lone "\r", none).
  const std::vector<std::string> pieces = {"[",
                                           "]",
                                           "=",
                                           ";",
                                           "\"",
                                           "'",
                                           " ",
                                           "\t",
                                           "Image",
                                           "Save",
                                           "Other",
                                           "Format",
                                           "Count",
                                           "Name",
                                           "Page",
                                           "\xEF\xBB\xBF",
                                           std::string(1, '\0'),
                                           "\xFF",
                                           "\x81",
                                           "\xE3\x81",
                                           "\xE6\x97\xA5",
                                           "\r"};
  const std::vector<std::string> ends = {"\n", "\r\n", "\r", "", "\n\r", "\r\r\n"};
  // Every round saves twice, and each save syncs the file: in memory-backed
  // storage that costs nothing, on a disk it would take minutes.
  test::ScopedEnvironment environment;
#ifdef _WIN32
  // Under Wine the host's memory-backed folder is there too, on drive Z:.
  if (std::filesystem::is_directory("Z:/dev/shm")) environment.Set("TMP", "Z:\\dev\\shm");
#else
  if (::access("/dev/shm", W_OK) == 0) environment.Set("TMPDIR", "/dev/shm");
#endif
  TempDir dir;
  for (int round = 0; round < 3000; ++round) {
    // Short files more often: most faults need only a few lines to show.
    std::string bytes;
    const int lines = std::uniform_int_distribution<int>(0, round % 2 == 0 ? 3 : 12)(random);
    for (int line = 0; line < lines; ++line) {
      // A header, a key line or anything, each with a few stray pieces.
      const int kind = std::uniform_int_distribution<int>(0, 2)(random);
      if (kind == 0) bytes += "[" + pick({"Image", "Save", "Other", "image", " Save "});
      if (kind == 0 && std::uniform_int_distribution<int>(0, 1)(random) == 0) bytes += "]";
      if (kind == 1) bytes += pick({"Format", "Count", "Name", "Page", " name"}) + "=";
      const int parts = std::uniform_int_distribution<int>(0, kind == 2 ? 5 : 2)(random);
      for (int i = 0; i < parts; ++i) {
        if (std::uniform_int_distribution<int>(0, 5)(random) == 0) {
          bytes += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
        } else {
          bytes += pick(pieces);
        }
      }
      bytes += pick(ends);
    }
    const std::string failure = test::CheckIniRoundTrip(bytes, dir.Path().string());
    ASSERT_EQ(failure, "") << "round " << round << ", input " << ::testing::PrintToString(bytes);
  }
}

// ---------------------------------------------------------------- replacing

#ifndef _WIN32  // file modes, locks, links and a limit on the file size are Linux's
std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(IniFile, FlushKeepsTheFileModeAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.File("setting.ini");
  WriteText(path, "[Save]\nName=a\n");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  IniFile ini(path);
  ini.WriteString("Save", "Name", "b");
  ini.Flush();
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"setting.ini"});
}

// A save killed before its rename leaves its temporary file; the next save
// removes such leftovers, but only what is certainly one: this user's
// regular file under the temporary name of this file, unlocked, untouched
// for a minute.
TEST(IniFile, SaveRemovesLeftoverTemporaryFilesOfEarlierSaves) {
  TempDir dir;
  const std::string path = dir.File("setting.ini");
  WriteText(path, "[Save]\nName=a\n");
  const std::filesystem::path& folder = dir.Path();
  auto age = [](const std::string& file, int seconds) {
    const timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  };
  struct Leftover {
    const char* name;
    bool removed;
    std::function<void(const std::string&)> make;
  };
  int lockedFd = -1;
  const std::string target = dir.File("target");
  WriteText(target, "someone else's");
  const Leftover leftovers[] = {
      {".setting.ini.tmp-4242-77-0", true,
       [&](const std::string& f) {
         WriteText(f, "half");
         age(f, 120);
       }},
      {".setting.ini.tmp-4243-78-1", false, [&](const std::string& f) { WriteText(f, "fresh"); }},
      {".setting.ini.tmp-4244-79-0", false,
       [&](const std::string& f) {
         WriteText(f, "being written");
         age(f, 120);
         lockedFd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
         ASSERT_EQ(::flock(lockedFd, LOCK_EX), 0);
       }},
      {".setting.ini.tmp-4245-80-0", ::geteuid() != 0,
       [&](const std::string& f) {
         WriteText(f, "other user");
         // Without root the file stays ours, and is then a leftover too.
         if (::geteuid() == 0) {
           ASSERT_EQ(::chown(f.c_str(), 54321, 54321), 0);
         }
         age(f, 120);
       }},
      {".setting.ini.tmp-4246-81-0", false,
       [&](const std::string& f) {
         std::filesystem::create_symlink(target, f);
         age(f, 120);
       }},
      {".setting.ini.tmp-4247-82-0", false,
       [&](const std::string& f) {
         std::filesystem::create_directory(f);
         age(f, 120);
       }},
      {".other.ini.tmp-4248-83-0", false,
       [&](const std::string& f) {
         WriteText(f, "x");
         age(f, 120);
       }},
  };
  for (const Leftover& leftover : leftovers) leftover.make((folder / leftover.name).string());

  IniFile ini(path);
  ini.WriteString("Save", "Name", "b");
  ini.Flush();
  ::close(lockedFd);

  for (const Leftover& leftover : leftovers) {
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(folder / leftover.name)),
              !leftover.removed)
        << leftover.name;
  }
  EXPECT_EQ(ReadText(target), "someone else's");
  EXPECT_EQ(IniFile(path).ReadString("Save", "Name", ""), "b");
}

// A setting.ini that is a symbolic link (as dotfile managers keep them)
// stays a link: the save replaces the file the link leads to, from that
// file's own folder, and clears old leftovers there.
struct LinkCase {
  const char* name;
  // Links to make, each a path under the test folder and the link's text;
  // "@" at the start of the text stands for the test folder.
  std::vector<std::pair<std::string, std::string>> links;
  std::string target;  // the file the save writes; empty: the save fails
  bool targetExists;
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class IniLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(IniLinkTest, SaveReplacesTheLinksTarget) {
  const LinkCase& c = GetParam();
  TempDir dir;
  const std::filesystem::path& root = dir.Path();
  for (const char* folder : {"conf", "dots", "dots/sub"}) {
    std::filesystem::create_directory(root / folder);
  }
  std::vector<std::pair<std::filesystem::path, std::string>> links;
  for (const auto& [where, text] : c.links) {
    const std::string resolved = text[0] == '@' ? root.string() + text.substr(1) : text;
    std::filesystem::create_symlink(resolved, root / where);
    links.emplace_back(root / where, resolved);
  }
  const std::filesystem::path target = root / c.target;
  std::string leftover;
  if (!c.target.empty()) {
    if (c.targetExists) {
      WriteText(target.string(), "; mine\n[Save]\nName=old\n");
      ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    }
    leftover = (target.parent_path() / ("." + target.filename().string() + ".tmp-4242-77-0"));
    WriteText(leftover, "half");
    const timespec times[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, leftover.c_str(), times, 0), 0);
  }
  const auto entries = [&root] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      names.push_back(entry.path().lexically_relative(root).string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  std::vector<std::string> expectedEntries = entries();

  const std::string path = (root / "conf/setting.ini").string();
  IniFile ini(path);
  ini.WriteString("Save", "Name", "new");
  if (c.target.empty()) {
    EXPECT_THROW(ini.Flush(), ESettingsWriteError);
  } else {
    ini.Flush();
    EXPECT_EQ(ReadText(target.string()),
              c.targetExists ? "; mine\n[Save]\nName=new\n" : "[Save]\nName=new\n");
    if (c.targetExists) {
      struct stat info {};
      ASSERT_EQ(::stat(target.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    std::erase(expectedEntries, std::filesystem::path(leftover).lexically_relative(root).string());
    if (!c.targetExists) expectedEntries.push_back(c.target);
    std::sort(expectedEntries.begin(), expectedEntries.end());
  }
  for (const auto& [where, text] : links) {
    ASSERT_TRUE(std::filesystem::is_symlink(where)) << where;
    EXPECT_EQ(std::filesystem::read_symlink(where).string(), text);
  }
  // Nothing else: no temporary file in either folder, no leftover where
  // the file was replaced.
  EXPECT_EQ(entries(), expectedEntries);
}

INSTANTIATE_TEST_SUITE_P(
    Links, IniLinkTest,
    ::testing::Values(
        LinkCase{"Absolute", {{"conf/setting.ini", "@/dots/real.ini"}}, "dots/real.ini", true},
        LinkCase{"Relative", {{"conf/setting.ini", "../dots/real.ini"}}, "dots/real.ini", true},
        // Each link's relative text is taken from its own folder.
        LinkCase{"Chain",
                 {{"conf/setting.ini", "../dots/link.ini"}, {"dots/link.ini", "sub/real.ini"}},
                 "dots/sub/real.ini",
                 true},
        LinkCase{"DanglingIntoAFolder",
                 {{"conf/setting.ini", "../dots/new.ini"}},
                 "dots/new.ini",
                 false},
        LinkCase{"DanglingIntoNoFolder", {{"conf/setting.ini", "../gone/new.ini"}}, "", false}),
    [](const auto& p) { return std::string(p.param.name); });

// A write that fails half-way (here: a file size limit, as a full disk
// would) must leave the old file whole and raise the settings error.
TEST(IniFile, FailedWriteLeavesTheOldFileAndRaises) {
  TempDir dir;
  const std::string path = dir.File("setting.ini");
  const std::string old = "; keep me\n[Save]\nName=old\n";
  WriteText(path, old);
  IniFile ini(path);
  ini.WriteString("Save", "Name", std::string(8192, 'n'));

  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool threw = false;
  try {
    ini.Flush();
  } catch (const ESettingsWriteError&) {
    threw = true;
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_TRUE(threw);
  EXPECT_EQ(ReadText(path), old);
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"setting.ini"});
}

TEST(IniFile, ReadOnlyFolderLeavesTheOldFileAndRaises) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TempDir dir;
  const std::string path = dir.File("setting.ini");
  WriteText(path, "[Save]\nName=old\n");
  IniFile ini(path);
  ini.WriteString("Save", "Name", "new");
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
  EXPECT_THROW(ini.Flush(), ESettingsWriteError);
  ::chmod(dir.Path().c_str(), 0755);
  EXPECT_EQ(ReadText(path), "[Save]\nName=old\n");
}
#endif

// A settings file its user made read-only (chmod 444; the read-only
// attribute on Windows) is not replaced, by the close's save nor by the
// counter's store: it keeps its bytes and its protection.
TEST(IniFile, WriteProtectedFileIsNotReplaced) {
  namespace fs = std::filesystem;
  TempDir dir;
  const std::string path = dir.File("setting.ini");
  const std::string mine = "[Save]\nCount=3\nName=old\n";
  WriteText(path, mine);
  const fs::path file(std::u8string(path.begin(), path.end()));
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(file, readOnly);
  IniFile ini(path);
  ini.WriteString("Save", "Name", "new");
  EXPECT_THROW(ini.Flush(), ESettingsReadOnly);
  CountStore store(path);
  EXPECT_THROW(store.Store(4), ESettingsReadOnly);
  EXPECT_EQ(ReadText(path), mine);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, readOnly);

  // Writable again, the next save goes through.
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
  ini.Flush();
  EXPECT_EQ(ReadText(path), "[Save]\nCount=3\nName=new\n");
}

TEST(IniFile, MissingFolderRaises) {
  TempDir dir;
  IniFile ini(dir.File("no/such/setting.ini"));
  ini.WriteString("Save", "Name", "x");
  EXPECT_THROW(ini.Flush(), ESettingsWriteError);
}

}  // namespace
}  // namespace velnor
