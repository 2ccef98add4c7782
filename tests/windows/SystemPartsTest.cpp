// The Windows parts of the core's system calls, run through Wine: files are
// created, named, numbered and cleaned up as on Linux, under names that are
// not ASCII; settings written by the Windows program in Shift-JIS still load;
// the system's reasons, folders, large blocks and texts as the core needs them.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "capture/LocalClock.h"
#include "common/Errors.h"
#include "common/LargeBlockAllocator.h"
#include "common/OutputFile.h"
#include "common/StaleTemporaries.h"
#include "common/SystemReason.h"
#include "common/WideText.h"
#include "settings/AtomicReplace.h"
#include "settings/CountStore.h"
#include "settings/ExePaths.h"
#include "settings/ExistingFolder.h"
#include "settings/FileStamp.h"
#include "settings/IniFile.h"
#include "settings/SettingsLocation.h"
#include "settings/TextEncoding.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

// A fresh folder with a Japanese name, as UTF-8 text with "/" as the core
// spells paths.
class SystemPartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() / fs::path(u8"velnor-日本語") / info->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string PathOf(const char8_t* name) const {
    const std::u8string text = (folder_ / fs::path(name)).generic_u8string();
    return {text.begin(), text.end()};
  }
  static std::string Content(const std::string& path) {
    const fs::path file(std::u8string(path.begin(), path.end()));
    std::string text(static_cast<std::size_t>(fs::file_size(file)), '\0');
    std::ifstream(file, std::ios::binary)
        .read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
  }
  std::size_t Entries() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
  }

  fs::path folder_;
};

TEST_F(SystemPartsTest, OutputFileReplacesOrNumbersAndLeavesNoTemporary) {
  const std::string path = PathOf(u8"画面.png");
  for (const char* text : {"first", "second"}) {
    OutputFile file(path);
    file.Write(text, std::char_traits<char>::length(text));
    EXPECT_EQ(file.Commit(), path);
  }
  EXPECT_EQ(Content(path), "second");
  OutputFile kept(path, ExistingFile::KeepAndNumber);
  kept.Write("third", 5);
  EXPECT_EQ(kept.Commit(), PathOf(u8"画面_2.png"));
  EXPECT_EQ(Content(path), "second");
  EXPECT_EQ(Entries(), 2u);
  {
    // A file never committed is gone with its writer.
    OutputFile dropped(PathOf(u8"dropped.png"));
    dropped.Write("x", 1);
    EXPECT_EQ(Entries(), 3u);
  }
  EXPECT_EQ(Entries(), 2u);
  EXPECT_THROW(OutputFile{folder_.generic_string() + "/"}, EFCreateError);
}

// A name longer than a file name may be (255 UTF-16 units) is told as
// too long, not as a folder that is missing; its folder is there.
TEST_F(SystemPartsTest, AnOverlongNameIsToldAsTooLong) {
  const std::u8string name = std::u8string(300, u8'a') + u8".png";
  const std::string path = PathOf(name.c_str());
  try {
    OutputFile file(path);
    file.Write("x", 1);
    file.Commit();
    ADD_FAILURE() << "a 300-character name was written";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.SystemError, ENAMETOOLONG);
  }
  EXPECT_EQ(Entries(), 0u);
}

TEST_F(SystemPartsTest, StaleTemporariesGoUnlessLockedOrRecent) {
  OutputFile writing(PathOf(u8"busy.png"));
  writing.Write("busy", 4);
  const std::string old = PathOf(u8".left.png.0123456789ab");
  std::ofstream(fs::path(std::u8string(old.begin(), old.end()))) << "left";
  const std::string recent = PathOf(u8".recent.png.0123456789ab");
  std::ofstream(fs::path(std::u8string(recent.begin(), recent.end()))) << "recent";
  // An hour old, all but the recent one; opened the way a second program
  // would, beside the writer's own handle.
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER time{};
  time.LowPart = now.dwLowDateTime;
  time.HighPart = now.dwHighDateTime;
  time.QuadPart -= 36000000000ull;
  const FILETIME anHourAgo{time.LowPart, time.HighPart};
  for (const auto& entry : fs::directory_iterator(folder_)) {
    if (entry.path().filename() == fs::path(u8".recent.png.0123456789ab")) continue;
    const HANDLE file = ::CreateFileW(entry.path().c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &anHourAgo));
    ::CloseHandle(file);
  }
  const std::u8string folder = folder_.generic_u8string();
  RemoveStaleTemporaries({folder.begin(), folder.end()}, OutputFile::IsTemporaryName);
  EXPECT_FALSE(fs::exists(fs::path(std::u8string(old.begin(), old.end()))));
  EXPECT_TRUE(fs::exists(fs::path(std::u8string(recent.begin(), recent.end()))));
  // The locked temporary of the writer stays, and is still written.
  EXPECT_EQ(Entries(), 2u);
  EXPECT_EQ(writing.Commit(), PathOf(u8"busy.png"));
  EXPECT_EQ(Content(PathOf(u8"busy.png")), "busy");
}

// A file in Shift-JIS, as the Windows program writes it, stays Shift-JIS:
// the lines not written keep their bytes (a byte that is no character
// too), a written value is encoded as the system encodes it. A value that
// code page 932 cannot hold makes the file UTF-8.
TEST_F(SystemPartsTest, SettingsInShiftJisLoadAndSaveInShiftJis) {
  const std::string path = PathOf(u8"setting.ini");
  // [Option] Folder=C:\日本  in code page 932, and a byte that is no character.
  const std::string sjis = "[Option]\r\nFolder=C:\\\x93\xfa\x96\x7b\r\nBad=\x85\x20\r\n";
  std::ofstream(fs::path(std::u8string(path.begin(), path.end())), std::ios::binary) << sjis;
  IniFile ini(path);
  EXPECT_EQ(ini.ReadString("option", "folder", ""), "C:\\\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_EQ(ini.ReadString("Option", "Bad", ""), "\xEF\xBF\xBD");
  ini.WriteString("Option", "Name", "\xE7\x94\xBB\xE9\x9D\xA2");  // 画面
  ini.Flush();
  EXPECT_FALSE(ini.BecameUtf8());
  EXPECT_EQ(Content(path), sjis + "Name=\x89\xE6\x96\xCA\r\n");
  EXPECT_EQ(IniFile(path).ReadString("Option", "Name", ""), "\xE7\x94\xBB\xE9\x9D\xA2");
  ini.WriteString("Option", "Name", "Caf\xC3\xA9");  // é has no place in code page 932
  EXPECT_TRUE(ini.BecameUtf8());
  ini.Flush();
  EXPECT_EQ(Content(path),
            "[Option]\r\nFolder=C:\\\xE6\x97\xA5\xE6\x9C\xAC\r\nBad=\xEF\xBF\xBD "
            "\r\nName=Caf\xC3\xA9\r\n");
  EXPECT_EQ(Entries(), 1u);
  EXPECT_EQ(Utf8ToCp932("\xE7\x94\xBB"), std::optional<std::string>("\x89\xE6"));
  EXPECT_EQ(Utf8ToCp932("\xF0\x9F\x98\x80"), std::nullopt);
  EXPECT_EQ(Cp932ToUtf8("\x82\xa0\xff"), "\xE3\x81\x82\xEF\xBF\xBD");
}

TEST_F(SystemPartsTest, FoldersExistAndTakeFilesOrNot) {
  const std::string file = PathOf(u8"ファイル.txt");
  std::ofstream(fs::path(std::u8string(file.begin(), file.end()))) << "x";
  const std::u8string spelled = folder_.generic_u8string();
  const std::string folder(spelled.begin(), spelled.end());
  const struct {
    std::string path;
    bool exists;
    bool writable;
  } cases[] = {
      {folder, true, true}, {folder + "/", true, true}, {PathOf(u8"無い"), false, false},
      {file, false, false}, {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsExistingFolder(c.path), c.exists);
    EXPECT_EQ(IsWritableFolder(c.path), c.writable);
  }
  // The write check leaves nothing behind.
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(SystemPartsTest, AtomicReplaceWritesWholeFilesOrNothing) {
  const std::string path = PathOf(u8"設定.ini");
  ASSERT_TRUE(ReplaceFileAtomically(path, "first"));
  ASSERT_TRUE(ReplaceFileAtomically(path, "second, longer"));
  EXPECT_EQ(Content(path), "second, longer");
  EXPECT_EQ(Entries(), 1u);
  errno = 0;
  EXPECT_FALSE(ReplaceFileAtomically(PathOf(u8"無い/設定.ini"), "x"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(Entries(), 1u);
}

// The counter's store keeps the parsed file between stores and still sees
// every change another program makes: a file replaced, or rewritten in
// place, is read again, and its other lines survive.
TEST_F(SystemPartsTest, CountStoreSeesTheFileChangedOnDisk) {
  const std::string path = PathOf(u8"設定.ini");
  auto write = [&path](const std::string& text) {
    std::ofstream(fs::path(std::u8string(path.begin(), path.end())), std::ios::binary) << text;
  };
  write("[Save]\r\nCount=1\r\nName=x\r\n");
  CountStore store(path);
  ASSERT_TRUE(store.Store(2));
  ASSERT_TRUE(store.Store(3));
  EXPECT_EQ(Content(path), "[Save]\r\nCount=3\r\nName=x\r\n");
  const std::optional<FileStamp> stored = StampOf(path);
  ASSERT_TRUE(stored);
  write("[Save]\r\nCount=3\r\nName=y\r\n");  // in place, the same size
  const std::optional<FileStamp> edited = StampOf(path);
  ASSERT_TRUE(edited);
  ASSERT_NE(*edited, *stored) << "the rewrite in place shows";
  ASSERT_TRUE(store.Store(4));
  EXPECT_EQ(Content(path), "[Save]\r\nCount=4\r\nName=y\r\n");
  ASSERT_TRUE(ReplaceFileAtomically(path, "[Save]\r\nName=z\r\n"));
  ASSERT_TRUE(store.Store(5));
  EXPECT_EQ(Content(path), "[Save]\r\nName=z\r\nCount=5\r\n");
  EXPECT_FALSE(StampOf(PathOf(u8"無い.ini")));
}

// The folders come from the system's known folders, in the program's
// spelling (UTF-8, "/"), and the system's program folders are never a
// portable copy's home.
TEST(SettingsLocationTest, KnownFoldersInTheProgramsSpelling) {
  for (const std::string& folder : {UserConfigHome(), UserCacheHome()}) {
    SCOPED_TRACE(folder);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.find('\\'), std::string::npos);
    EXPECT_EQ(folder[1], ':');
    EXPECT_TRUE(IsExistingFolder(folder));
  }
  EXPECT_NE(UserConfigHome(), UserCacheHome());
  const struct {
    const char* exeDir;
    bool system;
  } cases[] = {
      {"C:/Program Files/VelnorTOOL/", true},
      {"c:\\program files\\VelnorTOOL\\", true},
      {"C:/windows/system32/", true},
      {"C:/Tools/VelnorTOOL/", false},
      {"D:/VelnorTOOL/", false},
      {"relative/VelnorTOOL/", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSystemProgramFolder(c.exeDir, ""), c.system) << c.exeDir;
  }
  EXPECT_TRUE(IsSystemProgramFolder("D:/Apps/VelnorTOOL/", "d:\\apps\\velnortool"));
  // The user's own program folder, where the installer puts the program
  // without administrator rights; the folder above it is no program's.
  EXPECT_TRUE(IsSystemProgramFolder(UserCacheHome() + "/Programs/VelnorTOOL/", ""));
  EXPECT_FALSE(IsSystemProgramFolder(UserCacheHome() + "/VelnorTOOL/", ""));
  // A portable copy keeps its shots beside itself; an installed one in the
  // user's pictures (or home) folder.
  EXPECT_EQ(DefaultOutputFolder("C:/Tools/VelnorTOOL/"), "C:/Tools/VelnorTOOL/");
  const std::string installed = DefaultOutputFolder("C:/Program Files/VelnorTOOL/");
  EXPECT_NE(installed, "C:/Program Files/VelnorTOOL/");
  EXPECT_TRUE(installed.ends_with("/")) << installed;
  EXPECT_TRUE(IsExistingFolder(installed)) << installed;
}

// setting.ini stays beside a portable copy; a copy whose folder cannot take
// it, or one installed under the system's or the user's program folders,
// keeps it in the user's %APPDATA%\VelnorTOOL.
TEST_F(SystemPartsTest, SettingsFileBesideAPortableCopyElseInAppData) {
  const wchar_t* appData = ::_wgetenv(L"APPDATA");
  ASSERT_NE(appData, nullptr);
  const std::string inAppData = PathFromWide(appData) + "/VelnorTOOL/setting.ini";
  const std::string portable = PathOf(u8"");
  // An installed copy's folder is writable by its user, as a portable one.
  const std::string installed =
      UserCacheHome() + "/Programs/VelnorTOOL-" + std::to_string(::GetCurrentProcessId()) + "/";
  ASSERT_TRUE(fs::create_directories(fs::path(std::u8string(installed.begin(), installed.end()))));
  const struct {
    std::string exeDir;
    std::string expected;
  } cases[] = {
      {portable, portable + "setting.ini"},
      {PathOf(u8"無い/"), inAppData},
      {"C:/Program Files/VelnorTOOL/", inAppData},
      {"c:/program files (x86)/VelnorTOOL/", inAppData},
      {installed, inAppData},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SettingsFilePath(c.exeDir), c.expected) << c.exeDir;
  }
  fs::remove(fs::path(std::u8string(installed.begin(), installed.end())));
  // Nothing was left behind by the check of the portable folder.
  EXPECT_EQ(Entries(), 0u);
}

// The reasons a shot or a save meets read in Japanese from the system's own
// messages, with neither the full stop nor the line break it ends them with;
// English is the C library's text.
TEST(SystemReasonTest, JapaneseFromTheSystemEnglishFromTheLibrary) {
  for (int error : {ENOENT, EACCES, EEXIST, ENOSPC, ENAMETOOLONG, ENOMEM, EROFS}) {
    SCOPED_TRACE(error);
    const std::string english = SystemReason(error, UserLanguage::English);
    const std::string japanese = SystemReason(error, UserLanguage::Japanese);
    EXPECT_EQ(english, std::strerror(error));
    EXPECT_NE(japanese, english);
    EXPECT_TRUE(IsValidUtf8(japanese)) << japanese;
    EXPECT_TRUE(std::any_of(japanese.begin(), japanese.end(), [](char c) {
      return static_cast<unsigned char>(c) >= 0x80;
    })) << japanese;
    ASSERT_FALSE(japanese.empty());
    for (const char* end : {"\n", "\r", ".", "\xE3\x80\x82"}) {
      EXPECT_FALSE(japanese.ends_with(end)) << japanese;
    }
  }
  // A reason Windows has no message for reads as the C library says it, in
  // either language; no error, no reason.
  EXPECT_EQ(SystemReason(EPIPE, UserLanguage::Japanese), std::strerror(EPIPE));
  EXPECT_EQ(SystemReason(0, UserLanguage::Japanese), "");
}

TEST(LargeBlockTest, OwnMappingIsWritableAndGoesBack) {
  for (const std::size_t bytes : {LargeBlock::kOwnMappingFrom, std::size_t{6} << 20}) {
    auto* block = static_cast<std::uint8_t*>(LargeBlock::Allocate(bytes));
    ASSERT_NE(block, nullptr);
    for (std::size_t i = 0; i < bytes; i += 4093) block[i] = static_cast<std::uint8_t>(i);
    block[bytes - 1] = 0xA5;
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < bytes; i += 4093) wrong += block[i] != static_cast<std::uint8_t>(i);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(block[bytes - 1], 0xA5);
    LargeBlock::Release(block, bytes);
    MEMORY_BASIC_INFORMATION gone{};
    ASSERT_NE(::VirtualQuery(block, &gone, sizeof gone), 0u);
    EXPECT_EQ(gone.State, static_cast<DWORD>(MEM_FREE));
  }
  // Through the allocator, small and large vectors alike.
  std::vector<std::uint32_t, LargeBlockAllocator<std::uint32_t>> small(16, 7u), large(1u << 20, 9u);
  EXPECT_EQ(small.back() + large.back(), 16u);
  // Asked for more than any machine has: the allocator's own failure.
  EXPECT_THROW(LargeBlock::Allocate(std::size_t{1} << 62), std::bad_alloc);
}

// Texts in code page 932 as the system itself encodes them come back as the
// UTF-8 they were: kanji whose second byte is a backslash, half-width kana,
// the NEC and IBM extensions, and the ASCII backslash and tilde as they are.
TEST(TextEncodingTest, ShiftJisRoundTripsThroughTheSystemsOwnEncoder) {
  for (const char8_t* text : {u8"表示\\能力~", u8"ｽｸﾘｰﾝｼｮｯﾄ", u8"①Ⅹ㈱∑", u8"纊褜鍈銈",
                              u8"C:\\画像\\写真\\", u8"plain ASCII"}) {
    const std::string utf8(reinterpret_cast<const char*>(text));
    SCOPED_TRACE(utf8);
    const std::wstring wide = WideFromUtf8(utf8);
    const int size = ::WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string cp932(static_cast<std::size_t>(size), '\0');
    BOOL lossy = FALSE;
    ::WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), cp932.data(), size,
                          nullptr, &lossy);
    ASSERT_FALSE(lossy);
    EXPECT_EQ(Cp932ToUtf8(cp932), utf8);
  }
  // A lead byte without its trail byte, and bytes code page 932 does not use.
  EXPECT_EQ(Cp932ToUtf8("a\x82"), "a\xEF\xBF\xBD");
  EXPECT_EQ(Cp932ToUtf8("\xA0\xFD"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(WideTextTest, ConversionsAndSystemErrors) {
  EXPECT_EQ(Utf8FromWide(WideFromUtf8("\xE7\x94\xBB\xF0\x9F\x93\xB7")),
            "\xE7\x94\xBB\xF0\x9F\x93\xB7");
  EXPECT_EQ(WideFromUtf8("a\xFF"
                         "b"),
            L"a\xFFFD"
            L"b");
  EXPECT_EQ(PathFromWide(L"C:\\Users\\\x753B\\x.png"), "C:/Users/\xE7\x94\xBB/x.png");
  const std::pair<DWORD, int> errors[] = {
      {ERROR_FILE_NOT_FOUND, ENOENT},    {ERROR_PATH_NOT_FOUND, ENOENT},
      {ERROR_ACCESS_DENIED, EACCES},     {ERROR_SHARING_VIOLATION, EACCES},
      {ERROR_FILE_EXISTS, EEXIST},       {ERROR_ALREADY_EXISTS, EEXIST},
      {ERROR_DISK_FULL, ENOSPC},         {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
      {ERROR_NOT_ENOUGH_MEMORY, ENOMEM}, {ERROR_INVALID_FUNCTION, EIO},
  };
  for (const auto& [system, expected] : errors) {
    EXPECT_EQ(ErrnoFromSystemError(system), expected) << system;
  }
}

// The file names' clock reads the system's local time.
TEST(LocalClockTest, ReadsTheSystemsLocalTime) {
  SYSTEMTIME before{}, after{};
  LocalTime now{};
  // A second that turns between the reads is read again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    ::GetLocalTime(&before);
    now = ReadLocalTime();
    ::GetLocalTime(&after);
    if (before.wSecond == after.wSecond) break;
  }
  EXPECT_EQ(now.month, after.wMonth);
  EXPECT_EQ(now.day, after.wDay);
  EXPECT_EQ(now.hour, after.wHour);
  EXPECT_EQ(now.minute, after.wMinute);
  EXPECT_EQ(now.second, after.wSecond);
}

TEST(ExePathsTest, ProgramPathUsesForwardSlashes) {
  const ExePaths paths = CurrentExePaths();
  EXPECT_TRUE(paths.ExeName.ends_with(".exe")) << paths.ExeName;
  EXPECT_EQ(paths.ExeName.find('\\'), std::string::npos) << paths.ExeName;
  EXPECT_EQ(paths.ExeDir, ExeDirOf(paths.ExeName));
  EXPECT_TRUE(paths.ExeDir.ends_with("/"));
}

}  // namespace
}  // namespace velnor
