#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "ScopedEnvironment.h"
#include "SettingsFiles.h"
#include "common/Errors.h"
#include "settings/AutostartEntry.h"
#include "settings/CountStore.h"
#include "settings/ExePaths.h"
#include "settings/ExistingFolder.h"
#include "settings/Settings.h"
#include "settings/SettingsErrors.h"
#include "settings/SettingsLocation.h"
#include "support/ImageOracle.h"

namespace velnor {
namespace {

using test::ReadText;
using test::ScopedEnvironment;
using test::TempDir;
using test::WriteText;

TEST(CorrectedIntervalText, ClampsZeroAndLargeValuesOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", "1"},     {"1", "1"},     {"2", "2"},       {"600", "600"},
      {"601", "600"}, {"999", "600"}, {"-5", "-5"},     {"$10", "$10"},
      {" 7", " 7"},   {"$0", "1"},    {"0x3E8", "600"}, {"-2147483648", "-2147483648"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(CorrectedIntervalText(text), expected) << text;
  }
  for (const char* text : {"", "abc", "2 ", "1.5", "+", "99999999999"}) {
    EXPECT_THROW(CorrectedIntervalText(text), EConvertError) << text;
  }
}

TEST(ExistingFolder, NamesOnlyExistingFolders) {
  TempDir dir;
  WriteText(dir.File("file"), "x");
  std::filesystem::create_directory(dir.Path() / "sub folder");
  std::filesystem::create_directory_symlink(dir.Path() / "sub folder", dir.Path() / "link");
  EXPECT_TRUE(IsExistingFolder(dir.Path().string()));
  EXPECT_TRUE(IsExistingFolder(dir.File("sub folder") + "/"));
  EXPECT_TRUE(IsExistingFolder(dir.File("link")));
  EXPECT_FALSE(IsExistingFolder(""));
  EXPECT_FALSE(IsExistingFolder(dir.File("file")));
  EXPECT_FALSE(IsExistingFolder(dir.File("missing")));
  EXPECT_FALSE(IsExistingFolder(std::string("/tmp\0/x", 7)));
}

TEST(ExePaths, FolderEndsWithTheLastSlash) {
  EXPECT_EQ(ExeDirOf("/usr/bin/velnortool"), "/usr/bin/");
  EXPECT_EQ(ExeDirOf("/velnortool"), "/");
  EXPECT_EQ(ExeDirOf("velnortool"), "");
  EXPECT_EQ(ExeDirOf("/a b/c.d/x"), "/a b/c.d/");

  const ExePaths paths = CurrentExePaths();
  EXPECT_EQ(std::filesystem::path(paths.ExeName), std::filesystem::canonical("/proc/self/exe"));
  EXPECT_EQ(paths.ExeDir, ExeDirOf(paths.ExeName));
}

TEST(SettingsLocation, BesideTheProgramOrInTheUserConfig) {
  TempDir dir;
  ScopedEnvironment env;
  env.Set("XDG_CONFIG_HOME", dir.File("config"));
  const std::string exeDir = dir.File("bin") + "/";
  std::filesystem::create_directory(dir.Path() / "bin");
  EXPECT_EQ(SettingsFilePath(exeDir), exeDir + "setting.ini");
  EXPECT_EQ(SettingsFilePath(dir.File("gone") + "/"),
            dir.File("config") + "/VelnorTOOL/setting.ini");

  // A relative XDG_CONFIG_HOME does not count: HOME/.config instead.
  env.Set("XDG_CONFIG_HOME", "relative/config");
  env.Set("HOME", dir.File("home"));
  EXPECT_EQ(UserConfigHome(), dir.File("home") + "/.config");
  env.Unset("XDG_CONFIG_HOME");
  EXPECT_EQ(UserConfigHome(), dir.File("home") + "/.config");
}

TEST(SettingsLocation, ReadOnlyProgramFolderUsesTheUserConfig) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TempDir dir;
  ScopedEnvironment env;
  env.Set("XDG_CONFIG_HOME", dir.File("config"));
  std::filesystem::create_directory(dir.Path() / "bin");
  ASSERT_EQ(::chmod(dir.File("bin").c_str(), 0555), 0);
  EXPECT_EQ(SettingsFilePath(dir.File("bin") + "/"),
            dir.File("config") + "/VelnorTOOL/setting.ini");
  ::chmod(dir.File("bin").c_str(), 0755);
}

TEST(SettingsLocation, SystemFoldersAreNeverPortable) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path() / "real");
  std::filesystem::create_directory_symlink(dir.Path() / "real", dir.Path() / "link");
  const std::string home = "/home/me/.local/bin";
  const struct {
    std::string exeDir;
    std::string installBinDir;
    bool system;
  } cases[] = {
      {"/usr/bin/", "", true},
      {"/usr/local/bin/", "", true},
      {"/usr/games/", "", true},
      {"/usr/lib/velnortool/", "", true},
      {"/opt/velnortool/bin/", "", true},
      {"/bin/", "", true},
      {"/sbin/", "", true},
      {"/snap/velnortool/1/", "", true},
      {"/", "", true},
      {"/usr/bin", "", true},  // without its final slash
      {"/usrlocal/bin/", "", false},
      {"/optical/", "", false},
      {"/home/me/velnortool/", "", false},
      {"/work/main/build/src/app/", "/usr/local/bin", false},
      {home + "/", home, true},
      {home + "/", home + "/", true},
      {"/home/me/.local/bin2/", home, false},
      {dir.File("real") + "/", dir.File("link"), true},
      {"", home, false},
      {"relative/bin/", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSystemProgramFolder(c.exeDir, c.installBinDir), c.system)
        << "'" << c.exeDir << "' with bindir '" << c.installBinDir << "'";
  }
}

TEST(SettingsLocation, InstalledProgramKeepsItsSettingsInTheUserConfig) {
  TempDir dir;
  ScopedEnvironment env;
  env.Set("XDG_CONFIG_HOME", dir.File("config"));
  const std::string user = dir.File("config") + "/VelnorTOOL/setting.ini";
  // The build says where it installs to; that folder and the usual system
  // ones go to the user's config even where root could write beside them.
  const std::string bindir = InstalledBinDir();
  ASSERT_FALSE(bindir.empty());
  ASSERT_EQ(bindir[0], '/');
  EXPECT_EQ(SettingsFilePath(bindir + "/"), user);
  EXPECT_EQ(SettingsFilePath("/usr/bin/"), user);
  EXPECT_EQ(SettingsFilePath("/opt/velnortool/"), user);
  EXPECT_EQ(SettingsFilePath("/"), user);
}

TEST(SettingsLocation, DefaultOutputFolderOfAnInstalledProgramIsTheUsersPictures) {
  TempDir dir;
  ScopedEnvironment env;
  const std::string home = dir.File("home");
  env.Set("HOME", home);
  env.Set("XDG_CONFIG_HOME", home + "/.config");
  std::filesystem::create_directories(home + "/.config");
  // A portable copy offers its own folder, whatever the home folder holds.
  EXPECT_EQ(DefaultOutputFolder(dir.File("portable") + "/"), dir.File("portable") + "/");
  // Installed: the home folder while there is no pictures folder, then
  // ~/Pictures, then the folder that user-dirs.dirs names.
  EXPECT_EQ(DefaultOutputFolder("/usr/bin/"), home + "/");
  std::filesystem::create_directories(home + "/Pictures");
  EXPECT_EQ(DefaultOutputFolder("/usr/bin/"), home + "/Pictures/");
  std::filesystem::create_directories(home + "/画像");
  {
    std::ofstream dirs(home + "/.config/user-dirs.dirs");
    dirs << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/画像\"\n";
  }
  EXPECT_EQ(DefaultOutputFolder("/usr/bin/"), home + "/画像/");
}

TEST(SettingsLocation, CreateFoldersForMakesTheParents) {
  TempDir dir;
  const std::string file = dir.File("a/b/c/setting.ini");
  CreateFoldersFor(file);
  EXPECT_TRUE(IsExistingFolder(dir.File("a/b/c")));
  EXPECT_FALSE(std::filesystem::exists(file));
}

// ---------------------------------------------------------------- autostart

TEST(AutostartEntry, ExecQuotingOfAWickedPath) {
  // Inside the quotes ", `, $ and \ get a backslash; then every backslash
  // is doubled for the string value; % is doubled as no field code.
  EXPECT_EQ(QuoteDesktopExec("/usr/bin/velnortool"), "\"/usr/bin/velnortool\"");
  EXPECT_EQ(QuoteDesktopExec("/opt/my tools/a\"b`c$d\\e%f"),
            "\"/opt/my tools/a\\\\\"b\\\\`c\\\\$d\\\\\\\\e%%f\"");
}

TEST(AutostartEntry, WrittenValidatedAndRemoved) {
  TempDir dir;
  ScopedEnvironment env;
  env.Set("XDG_CONFIG_HOME", dir.File("config"));
  const std::string exe = "/opt/it's my \"tools\"/back\\slash $dir/velnortool";
  // Named by the application id, as the launcher is.
  const std::string entry =
      dir.File("config") + "/autostart/io.github.velnortool.VelnorTOOL.desktop";
  ASSERT_EQ(AutostartEntryPath(), entry);

  WriteAutostartEntry(exe);
  const std::string text = ReadText(entry);
  EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
  EXPECT_NE(text.find("\nName=VelnorTOOL\n"), std::string::npos);
  EXPECT_NE(text.find("\nExec=" + QuoteDesktopExec(exe) + "\n"), std::string::npos);
  std::string report;
  EXPECT_EQ(test::RunCommand("desktop-file-validate " + test::ShellQuote(entry), &report), 0)
      << report;
  EXPECT_EQ(report, "");

  RemoveAutostartEntry();
  EXPECT_FALSE(std::filesystem::exists(entry));
  RemoveAutostartEntry();  // a missing entry is no error
  EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST(AutostartEntry, EntryOfTheEarlierNameGoesWhenTheBoxIsSavedEitherWay) {
  TempDir dir;
  ScopedEnvironment env;
  env.Set("XDG_CONFIG_HOME", dir.File("config"));
  const std::string earlier = dir.File("config") + "/autostart/VelnorTool.desktop";
  std::filesystem::create_directories(dir.File("config") + "/autostart");
  WriteText(earlier, "[Desktop Entry]\nType=Application\nName=VelnorTOOL\nExec=/old/velnortool\n");

  // Ticked: one entry, under the current name.
  WriteAutostartEntry("/usr/bin/velnortool");
  EXPECT_TRUE(std::filesystem::exists(AutostartEntryPath()));
  EXPECT_FALSE(std::filesystem::exists(earlier));

  // Unticked: no entry starts the program at login.
  WriteText(earlier, "[Desktop Entry]\nType=Application\nName=VelnorTOOL\nExec=/old/velnortool\n");
  RemoveAutostartEntry();
  EXPECT_FALSE(std::filesystem::exists(AutostartEntryPath()));
  EXPECT_FALSE(std::filesystem::exists(earlier));
}

TEST(AutostartEntry, UnusableConfigFolderIsSkippedSilently) {
  TempDir dir;
  ScopedEnvironment env;
  // The configuration "folder" is a plain file: nothing can be created below.
  WriteText(dir.File("config"), "not a folder");
  env.Set("XDG_CONFIG_HOME", dir.File("config"));
  EXPECT_NO_THROW(WriteAutostartEntry("/usr/bin/velnortool"));
  EXPECT_NO_THROW(RemoveAutostartEntry());
  EXPECT_EQ(ReadText(dir.File("config")), "not a folder");
}

TEST(AutostartEntry, FailedWriteRaises) {
  TempDir dir;
  ScopedEnvironment env;
  env.Set("XDG_CONFIG_HOME", dir.File("config"));
  // The entry's own name is taken by a folder with something in it, so the
  // usable autostart folder cannot receive the entry.
  std::filesystem::create_directories(AutostartEntryPath() + "/x");
  EXPECT_THROW(WriteAutostartEntry("/usr/bin/velnortool"), EAutostartWriteError);
}

// The counter stored after a shot: its value alone changes, in a file the
// program reads; a new file gets the close's layout with the values a
// missing file reads as; whatever cannot be read stays as it is.
TEST(StoreShotCount, RewritesTheCounterAloneAndNothingItCannotRead) {
  TempDir dir;
  const std::string path = dir.File("setting.ini");
  struct Case {
    const char* name;
    std::function<void()> make;  // what stands at the path before
    bool stored;
    std::string after;  // the file's bytes afterwards; unchecked when empty
  };
  const std::string mine = "; mine\r\n[save]\r\ncount = \"44\" \r\nName=x\r\n[Other]\r\nAuto=1";
  const Case cases[] = {
      {"the counter's line", [&] { WriteText(path, mine); }, true,
       "; mine\r\n[save]\r\ncount=45\r\nName=x\r\n[Other]\r\nAuto=1"},
      {"no counter yet", [&] { WriteText(path, "[Save]\nName=x\n"); }, true,
       "[Save]\nName=x\nCount=45\n"},
      {"no file", [&] { std::filesystem::remove_all(path); }, true,
       "[Image]\nFormat=0\nQuality=100\nCursor=0\n[Save]\nCount=45\nPath=\nFile=1\n"
       "Name=ScreenShot\nClear=1\n[Other]\nPage=3\nTimer=0\nInterval=2\nActive=0\nAuto=0\n"
       "Startup=0\n"},
      {"a folder", [&] { std::filesystem::create_directory(path); }, false, ""},
      {"a FIFO (no wait for a writer)", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, false,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(path);
    c.make();
    EXPECT_EQ(StoreShotCount(path, 45), c.stored);
    if (!c.after.empty()) {
      EXPECT_EQ(ReadText(path), c.after);
    }
    if (!c.stored) {
      EXPECT_EQ(ProbeSettingsFile(path), SettingsFileState::Unreadable);
    }
  }
  std::filesystem::remove_all(path);

  // The folder the file lives in is made as the save makes it.
  const std::string nested = dir.File("config/VelnorTOOL/setting.ini");
  EXPECT_TRUE(StoreShotCount(nested, 7));
  EXPECT_NE(ReadText(nested).find("\nCount=7\n"), std::string::npos);

  if (::geteuid() != 0) {
    WriteText(path, mine);
    ::chmod(path.c_str(), 0);
    EXPECT_FALSE(StoreShotCount(path, 45));
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(ReadText(path), mine);
  }
}

// Kept between stores, the parsed file gives exactly what a fresh read
// would, whatever happened to the file on disk meanwhile: each step's store
// is compared with a fresh store into a copy of the file as it stood.
TEST(CountStore, WritesWhatAFreshReadWouldAfterAnyChangeOnDisk) {
  TempDir dir;
  const std::string path = dir.File("setting.ini");
  const std::string twin = dir.File("twin.ini");
  const std::string mine = "; mine\r\n[save]\r\ncount = \"44\" \r\nName=x\r\n[Other]\r\nAuto=1";
  WriteText(path, mine);
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"first store", [] {}},
      {"nothing changed", [] {}},
      {"edited in place", [&] { std::ofstream(path, std::ios::binary) << mine << "\r\nTimer=1"; }},
      {"edited in place, same size, an older time",
       [&] {
         std::ofstream(path, std::ios::binary) << mine << "\r\nTimer=0";
         const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
       }},
      {"replaced by another program",
       [&] {
         WriteText(dir.File("new.ini"), "[Save]\nName=\xE7\x94\xBB\n");
         std::filesystem::rename(dir.File("new.ini"), path);
       }},
      {"removed", [&] { std::filesystem::remove(path); }},
      {"nothing changed after the new file", [] {}},
  };
  CountStore store(path);
  std::int32_t count = 45;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    std::filesystem::remove(twin);
    if (std::filesystem::exists(path)) std::filesystem::copy_file(path, twin);
    EXPECT_TRUE(StoreShotCount(twin, count));
    EXPECT_TRUE(store.Store(count));
    EXPECT_EQ(ReadText(path), ReadText(twin));
    ++count;
  }

  // Something that cannot be read now is left alone, as by a fresh store.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_FALSE(store.Store(count));
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
}  // namespace velnor
