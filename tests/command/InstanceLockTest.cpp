#include "command/InstanceLock.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/ImageOracle.h"

namespace velnor {
namespace {

using Result = InstanceLock::Result;

TEST(InstanceLock, SecondTakerIsRefusedUntilTheHolderCloses) {
  test::TempDir dir;
  const std::string path = dir.File("VelnoreTool.lock");
  std::optional<InstanceLock> first(std::in_place, path);
  ASSERT_EQ(first->TryAcquire(), Result::Acquired);
  InstanceLock second(path);
  EXPECT_EQ(second.TryAcquire(), Result::Busy);
  first.reset();
  EXPECT_EQ(second.TryAcquire(), Result::Acquired);
}

// The lock belongs to the process: when the holder dies, even by SIGKILL with
// no chance to clean up, the next start gets it, although the file stays.
TEST(InstanceLock, IsFreedWhenTheHoldingProcessDies) {
  test::TempDir dir;
  const std::string path = dir.File("VelnoreTool.lock");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstanceLock lock(path);
    const char result = lock.TryAcquire() == Result::Acquired ? 'y' : 'n';
    if (write(ready[1], &result, 1) != 1) _exit(2);
    for (;;) pause();
  }
  close(ready[1]);
  char result = 0;
  ASSERT_EQ(read(ready[0], &result, 1), 1);
  close(ready[0]);
  ASSERT_EQ(result, 'y');

  InstanceLock second(path);
  EXPECT_EQ(second.TryAcquire(), Result::Busy);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(second.TryAcquire(), Result::Acquired);
}

// A program started later (a browser opened from the version tab) must not
// inherit the descriptor, or it would keep the lock after we end.
TEST(InstanceLock, IsNotInheritedByStartedPrograms) {
  test::TempDir dir;
  const std::string path = dir.File("VelnoreTool.lock");
  std::optional<InstanceLock> holder(std::in_place, path);
  ASSERT_EQ(holder->TryAcquire(), Result::Acquired);
  pid_t child = 0;
  char sleepName[] = "sleep";
  char seconds[] = "30";
  char* argv[] = {sleepName, seconds, nullptr};
  ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
  holder.reset();
  InstanceLock next(path);
  EXPECT_EQ(next.TryAcquire(), Result::Acquired);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

// Whatever is at the lock's path and is not the user's own regular file, or
// a folder that others can write to, could be someone else's way to take
// the guard away: it is never used, and the start is refused rather than
// run unguarded. A lock that cannot be made at all is another matter.
TEST(InstanceLock, NeverUsesWhatIsNotTheUsersOwnFileInAPrivateFolder) {
  test::TempDir dir;
  const std::string target = dir.File("target");
  std::ofstream(target) << "x";
  const bool root = geteuid() == 0;

  const std::string linkToFile = dir.File("link-to-file.lock");
  std::filesystem::create_symlink(target, linkToFile);
  const std::string linkToNothing = dir.File("link-to-nothing.lock");
  std::filesystem::create_symlink(dir.File("not-there"), linkToNothing);
  const std::string folder = dir.File("folder.lock");
  std::filesystem::create_directory(folder);
  const std::string fifo = dir.File("fifo.lock");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string othersFile = dir.File("others.lock");
  std::ofstream(othersFile) << "";
  if (root) {
    ASSERT_EQ(chown(othersFile.c_str(), 54321, 54321), 0);
  }
  const std::string shared = dir.File("shared");
  std::filesystem::create_directory(shared);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  const std::string othersFolder = dir.File("others");
  std::filesystem::create_directory(othersFolder);
  if (root) {
    ASSERT_EQ(chown(othersFolder.c_str(), 54321, 54321), 0);
  }
  const std::string plainFile = dir.File("plain");
  std::ofstream(plainFile) << "";

  struct Case {
    std::string path;
    Result expected;
  };
  const Case cases[] = {
      {linkToFile, Result::Untrusted},
      {linkToNothing, Result::Untrusted},
      {folder, Result::Untrusted},
      {fifo, Result::Untrusted},
      // Without root the file and the folder below stay ours.
      {othersFile, root ? Result::Untrusted : Result::Acquired},
      {shared + "/VelnoreTool.lock", Result::Untrusted},
      {othersFolder + "/VelnoreTool.lock", root ? Result::Untrusted : Result::Acquired},
      // A folder that cannot exist (a file is in the way): no lock at all.
      {plainFile + "/VelnoreTool.lock", Result::Unavailable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    InstanceLock lock(c.path);
    EXPECT_EQ(lock.TryAcquire(), c.expected) << lock.Problem();
    if (c.expected != Result::Acquired) {
      EXPECT_FALSE(lock.Problem().empty());
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("not-there")));
  EXPECT_FALSE(std::filesystem::exists(shared + "/VelnoreTool.lock"));
}

// The folder of the lock is made when missing, for the user alone.
TEST(InstanceLock, CreatesAMissingFolderForTheUserAlone) {
  test::TempDir dir;
  const std::string path = dir.File("cache/VelnorTOOL/VelnoreTool.lock");
  InstanceLock lock(path);
  ASSERT_EQ(lock.TryAcquire(), Result::Acquired) << lock.Problem();
  for (const std::string& folder : {dir.File("cache"), dir.File("cache/VelnorTOOL")}) {
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
  }
}

TEST(InstanceLock, CreatesTheFileForTheUserAlone) {
  test::TempDir dir;
  const std::string path = dir.File("VelnoreTool.lock");
  const mode_t previous = umask(0);
  InstanceLock lock(path);
  const Result result = lock.TryAcquire();
  umask(previous);
  ASSERT_EQ(result, Result::Acquired);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// One user, one lock: a copy started from the login session and one started
// from su, cron or a bare terminal see different XDG_RUNTIME_DIR, HOME and
// XDG_CACHE_HOME, and must still meet at the same file. Only the program's
// own variable moves it.
TEST(InstanceLock, DefaultPathIsTheSameForTheUserWhateverTheEnvironmentSays) {
  const char* names[] = {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME",
                         InstanceLock::kFolderVariable};
  std::optional<std::string> saved[4];
  for (int i = 0; i < 4; ++i) {
    if (const char* value = std::getenv(names[i])) saved[i] = value;
  }
  const passwd* user = getpwuid(geteuid());
  ASSERT_NE(user, nullptr);
  const std::string usual = std::string(user->pw_dir) + "/.cache/VelnorTOOL/VelnoreTool.lock";
  struct Case {
    const char* runtime;  // nullptr: unset
    const char* cache;
    const char* home;
    const char* chosen;
    std::string expected;
  };
  const Case cases[] = {
      {"/run/user/1000", "/c", "/h", nullptr, usual},
      {nullptr, nullptr, "/home/u", nullptr, usual},
      {nullptr, "/home/u/cache", nullptr, nullptr, usual},
      {"", "", "/home/u/", nullptr, usual},
      {"relative/dir", "relative/cache", "relative", nullptr, usual},
      {"/run/user/1000", "/c", "/h", "/tmp/session", "/tmp/session/VelnoreTool.lock"},
      {nullptr, nullptr, nullptr, "/tmp/session", "/tmp/session/VelnoreTool.lock"},
      {"/run/user/1000", nullptr, nullptr, "relative", usual},
      {nullptr, nullptr, nullptr, "", usual},
  };
  for (const Case& c : cases) {
    const char* values[] = {c.runtime, c.cache, c.home, c.chosen};
    for (int i = 0; i < 4; ++i) {
      if (values[i]) {
        setenv(names[i], values[i], 1);
      } else {
        unsetenv(names[i]);
      }
    }
    SCOPED_TRACE(std::string(c.runtime ? c.runtime : "(unset)") + " " +
                 (c.home ? c.home : "(unset)") + " " + (c.chosen ? c.chosen : "(unset)"));
    EXPECT_EQ(InstanceLock::DefaultPath(), c.expected);
    EXPECT_EQ(InstanceLock::DefaultPath(), InstanceLock::RuntimeFolder() + "/VelnoreTool.lock");
  }
  for (int i = 0; i < 4; ++i) {
    if (saved[i]) {
      setenv(names[i], saved[i]->c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

}  // namespace
}  // namespace velnor
