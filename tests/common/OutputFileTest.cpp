#include "common/OutputFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "common/StaleTemporaries.h"
#include "support/ImageOracle.h"

namespace velnor {
namespace {

using test::ReadFileBytes;
using test::TempDir;

std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Text(const std::string& path) {
  const auto bytes = ReadFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string Save(const std::string& path, const std::string& text, ExistingFile existing) {
  OutputFile file(path, existing);
  file.Write(text.data(), text.size());
  return file.Commit();
}

std::string Repeat(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

std::string CreateError(const std::string& path) {
  try {
    OutputFile file(path);
  } catch (const EFCreateError& error) {
    return error.what();
  }
  return "(no error)";
}

// Only a regular file is ever replaced. Anything else at the name fails at
// once, like a file that cannot be created; a FIFO is never opened, so no
// shot waits for a reader (the test would hang and time out).
TEST(OutputFile, AnythingButARegularFileAtTheNameFailsAtOnce) {
  TempDir dir;
  const std::string root = dir.Path().string();
  ASSERT_EQ(::mkfifo(dir.File("fifo.png").c_str(), 0644), 0);
  std::filesystem::create_directory(dir.Path() / "folder.png");
  WriteText(dir.File("victim.txt"), "keep me");
  std::filesystem::create_symlink(dir.File("victim.txt"), dir.Path() / "link.png");
  std::filesystem::create_symlink(dir.File("nowhere"), dir.Path() / "dangling.png");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir.File("socket.png");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::vector<std::string> before = Names(dir.Path());

  for (const std::string& path :
       {dir.File("fifo.png"), dir.File("folder.png"), dir.File("link.png"),
        dir.File("dangling.png"), socketPath, std::string("/dev/null"), root + "/", root}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(CreateError(path), "ファイル " + path + " を作成できません");
  }
  ::close(sock);
  EXPECT_EQ(Names(dir.Path()), before) << "no temporary file left, nothing replaced";
  EXPECT_EQ(Text(dir.File("victim.txt")), "keep me");
  EXPECT_FALSE(std::filesystem::exists(dir.File("nowhere")));
}

// The bytes go to a hidden file beside the target; the name changes hands
// only at Commit, and a file given up before that leaves nothing.
TEST(OutputFile, NameIsGivenOnlyToACompleteFile) {
  TempDir dir;
  const std::string path = dir.File("shot.png");
  WriteText(path, "old shot");
  // A second name of the old file sees the old bytes throughout: the new
  // file replaces the name, it is not written into the old file.
  std::filesystem::create_hard_link(path, dir.Path() / "second-name");
  {
    OutputFile file(path);
    file.Write("new", 3);
    const std::vector<std::string> names = Names(dir.Path());
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].rfind(".shot.png.", 0), 0u) << names[0];
    EXPECT_EQ(Text(path), "old shot");
  }
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"second-name", "shot.png"}));
  EXPECT_EQ(Text(path), "old shot");

  const mode_t mask = ::umask(022);
  EXPECT_EQ(Save(path, "new shot", ExistingFile::Replace), path);
  ::umask(mask);
  EXPECT_EQ(Text(path), "new shot");
  EXPECT_EQ(Text(dir.File("second-name")), "old shot");
  EXPECT_EQ(std::filesystem::status(path).permissions(),
            std::filesystem::perms(0644));  // 0666 under the umask, like any new file
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"second-name", "shot.png"}));

  // Names as long as the folder allows still get their temporary file.
  const std::string longName = dir.File(std::string(250, 'x') + ".png");
  EXPECT_EQ(Save(longName, "long", ExistingFile::Replace), longName);
  EXPECT_EQ(Text(longName), "long");
}

TEST(OutputFile, KeepAndNumberTakesTheFirstFreeName) {
  TempDir dir;
  struct Case {
    std::string name;
    std::vector<std::string> taken;
    std::string written;
  };
  const Case cases[] = {
      {"a.png", {}, "a.png"},
      {"b.png", {"b.png"}, "b_2.png"},
      {"c.png", {"c.png", "c_2.png", "c_3.png"}, "c_4.png"},
      {"d.png", {"d.png", "d_3.png"}, "d_2.png"},
      {"e.png", {"e.png/"}, "e_2.png"},  // a folder has the name: left alone too
      {"noext", {"noext"}, "noext_2"},
      {"x.y.jpg", {"x.y.jpg"}, "x.y_2.jpg"},
      // A name at NAME_MAX gives its number room from the end of its stem,
      // a whole character at a time.
      {std::string(251, 'n') + ".png",
       {std::string(251, 'n') + ".png"},
       std::string(249, 'n') + "_2.png"},
      {"x" + Repeat("画", 83) + ".png",
       {"x" + Repeat("画", 83) + ".png"},
       "x" + Repeat("画", 82) + "_2.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& taken : c.taken) {
      if (taken.back() == '/')
        std::filesystem::create_directory(dir.File(taken));
      else
        WriteText(dir.File(taken), "taken " + taken);
    }
    EXPECT_EQ(Save(dir.File(c.name), "new", ExistingFile::KeepAndNumber), dir.File(c.written));
    EXPECT_EQ(Text(dir.File(c.written)), "new");
    for (const std::string& taken : c.taken) {
      if (taken.back() != '/') {
        EXPECT_EQ(Text(dir.File(taken)), "taken " + taken);
      }
    }
  }
  for (const std::string& name : Names(dir.Path())) EXPECT_NE(name[0], '.') << name;
}

// The path limit counts as well: the temporary name and a number take
// their room from the name, and where the name has none to give, the error
// names the file that could not be made.
TEST(OutputFile, NamesAtThePathLimitGetTheirTemporaryNameAndNumber) {
  TempDir dir;
  const std::string name = "abcdefghijklmnopqrst.png";
  const std::string folder = test::MakeFolderOfLength(dir, PATH_MAX - 1 - name.size());
  EXPECT_EQ(Save(folder + name, "first", ExistingFile::Replace), folder + name);
  EXPECT_EQ(Save(folder + name, "second", ExistingFile::KeepAndNumber),
            folder + "abcdefghijklmnopqr_2.png");
  EXPECT_EQ(Text(folder + name), "first");

  const std::string shortStem = "a.xxxxxxxxxxxxxxx";
  const std::string other = test::MakeFolderOfLength(dir, PATH_MAX - 1 - shortStem.size());
  EXPECT_EQ(Save(other + shortStem, "first", ExistingFile::KeepAndNumber), other + shortStem);
  try {
    Save(other + shortStem, "second", ExistingFile::KeepAndNumber);
    ADD_FAILURE() << "no room for a number, yet no error";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Path, other + "a_2.xxxxxxxxxxxxxxx");
    EXPECT_EQ(error.SystemError, ENAMETOOLONG);
  }
  EXPECT_EQ(Names(other), std::vector<std::string>{shortStem}) << "no temporary file left";
}

// A file being written is marked as in use, so that another shot's clean-up
// never takes it for a leftover, however long the writing takes.
TEST(OutputFile, TemporaryFileInUseIsNeverTakenForALeftover) {
  TempDir dir;
  OutputFile file(dir.File("slow.png"));
  file.Write("\x89PNG", 4);
  const std::vector<std::string> names = Names(dir.Path());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(OutputFile::IsTemporaryName(names[0])) << names[0];
  const timespec longAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.File(names[0]).c_str(), longAgo, 0), 0);
  RemoveStaleTemporaries(dir.Path().string(), OutputFile::IsTemporaryName);
  EXPECT_EQ(Names(dir.Path()), names);
  EXPECT_EQ(file.Commit(), dir.File("slow.png"));
}

// Shots that finish at the same moment under one name all stay: no two of
// them ever take the same free name.
TEST(OutputFile, ShotsRacingForOneNameAllStay) {
  TempDir dir;
  const std::string path = dir.File("3月7日9時5分2秒.png");
  constexpr int kShots = 8;
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kShots; ++i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(gate[1]);
      OutputFile file(path, ExistingFile::KeepAndNumber);
      const std::string text = "shot " + std::to_string(i);
      file.Write(text.data(), text.size());
      char go;
      // All wait with their file complete, then commit together.
      const bool released = ::read(gate[0], &go, 1) == 0;
      try {
        file.Commit();
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(released ? 0 : 2);
    }
    children.push_back(child);
  }
  ::close(gate[0]);
  ::close(gate[1]);  // end of file releases every child at once
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::vector<std::string> names = Names(dir.Path());
  ASSERT_EQ(names.size(), static_cast<std::size_t>(kShots));
  std::vector<std::string> texts;
  texts.reserve(names.size());
  for (const std::string& name : names) texts.push_back(Text(dir.File(name)));
  std::sort(texts.begin(), texts.end());
  for (int i = 0; i < kShots; ++i)
    EXPECT_EQ(texts[static_cast<std::size_t>(i)], "shot " + std::to_string(i));
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::exists(dir.File("3月7日9時5分2秒_8.png")));
}

}  // namespace
}  // namespace velnor
