// The Windows parts of the core's system calls, run through Wine: files are
// created, named, numbered and cleaned up as on Linux, under names that are
// not ASCII; settings written by the Windows program in Shift-JIS still load.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/Errors.h"
#include "common/OutputFile.h"
#include "common/StaleTemporaries.h"
#include "settings/ExePaths.h"
#include "settings/IniFile.h"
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

TEST_F(SystemPartsTest, SettingsInShiftJisLoadAndSaveAsUtf8) {
  const std::string path = PathOf(u8"setting.ini");
  // [Option] Folder=C:\日本  in code page 932, and a byte that is no character.
  std::ofstream(fs::path(std::u8string(path.begin(), path.end())), std::ios::binary)
      << "[Option]\r\nFolder=C:\\\x93\xfa\x96\x7b\r\nBad=\x85\x20\r\n";
  IniFile ini(path);
  EXPECT_EQ(ini.ReadString("option", "folder", ""), "C:\\\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_EQ(ini.ReadString("Option", "Bad", ""), "\xEF\xBF\xBD");
  ini.WriteString("Option", "Name", "\xE7\x94\xBB\xE9\x9D\xA2");
  ini.Flush();
  EXPECT_EQ(IniFile(path).ReadString("Option", "Name", ""), "\xE7\x94\xBB\xE9\x9D\xA2");
  EXPECT_TRUE(IsValidUtf8(Content(path)));
  EXPECT_EQ(Entries(), 1u);
  EXPECT_EQ(Cp932ToUtf8("\x82\xa0\xff"), "\xE3\x81\x82\xEF\xBF\xBD");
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
