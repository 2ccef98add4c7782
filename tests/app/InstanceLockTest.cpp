/*
 * Tests InstanceLock, a guard that lets one process at a time hold a lock file. While one holder
 * has it, a second taker gets Busy, and the lock frees when the holder is destroyed or its process
 * dies, even by SIGKILL. Programs spawned by the holder do not keep it. Links, folders, fifos and
 * other users' files give Unavailable, and a newly made file gets mode 0600. The default path lies
 * under an absolute XDG_RUNTIME_DIR, and otherwise is a per-user file in /tmp.
 */
#include "app/InstanceLock.h"

#include <gtest/gtest.h>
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

// posix_spawnp below needs the environment to hand to the spawned program.
extern char** environ;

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
  // Destroying the first lock releases it, so the same second object's retry now succeeds.
  first.reset();
  EXPECT_EQ(second.TryAcquire(), Result::Acquired);
}

// The lock belongs to the process: when the holder dies, even by SIGKILL with
// no chance to clean up, the next start gets it, although the file stays.
TEST(InstanceLock, IsFreedWhenTheHoldingProcessDies) {
  test::TempDir dir;
  const std::string path = dir.File("VelnoreTool.lock");
  int ready[2];
  // The pipe lets the child report whether it really took the lock before the parent probes it.
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstanceLock lock(path);
    const char result = lock.TryAcquire() == Result::Acquired ? 'y' : 'n';
    if (write(ready[1], &result, 1) != 1) _exit(2);
    // The child waits here until it is killed, holding the lock all the while.
    for (;;) pause();
  }
  // With its write end closed in the parent, the read returns 0 instead of hanging if the child
  // exits without writing.
  close(ready[1]);
  char result = 0;
  ASSERT_EQ(read(ready[0], &result, 1), 1);
  close(ready[0]);
  ASSERT_EQ(result, 'y');

  InstanceLock second(path);
  EXPECT_EQ(second.TryAcquire(), Result::Busy);
  kill(child, SIGKILL);
  int status = 0;
  // Reaping the child makes sure it has ended before the retry.
  waitpid(child, &status, 0);
  // The file outlives the holder, so the release comes from the process ending and not from
  // removing the file.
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
  // If sleep inherited the descriptor, the lock would survive holder.reset() and next would get
  // Busy.
  ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
  holder.reset();
  InstanceLock next(path);
  EXPECT_EQ(next.TryAcquire(), Result::Acquired);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

// Files in a shared folder that someone else could have planted are not
// used: the program then runs without the guard rather than being blocked.
TEST(InstanceLock, RefusesLinksAndFilesThatAreNotPlainOwnFiles) {
  test::TempDir dir;
  const std::string target = dir.File("target");
  std::ofstream(target) << "x";

  const std::string linkToFile = dir.File("link-to-file.lock");
  std::filesystem::create_symlink(target, linkToFile);
  const std::string linkToNothing = dir.File("link-to-nothing.lock");
  std::filesystem::create_symlink(dir.File("not-there"), linkToNothing);
  const std::string folder = dir.File("folder.lock");
  std::filesystem::create_directory(folder);
  const std::string fifo = dir.File("fifo.lock");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  for (const std::string& path : {linkToFile, linkToNothing, folder, fifo}) {
    SCOPED_TRACE(path);
    InstanceLock lock(path);
    EXPECT_EQ(lock.TryAcquire(), Result::Unavailable);
  }
  // The dangling link's target was never created, so TryAcquire did not follow the link to make a
  // file.
  EXPECT_FALSE(std::filesystem::exists(dir.File("not-there")));
}

TEST(InstanceLock, RefusesAFileOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "making a file of another user needs root";
  test::TempDir dir;
  const std::string path = dir.File("VelnoreTool.lock");
  std::ofstream(path) << "";
  // Giving the file to uid 54321 makes it belong to a user other than the one running the test.
  ASSERT_EQ(chown(path.c_str(), 54321, 54321), 0);
  InstanceLock lock(path);
  EXPECT_EQ(lock.TryAcquire(), Result::Unavailable);
}

TEST(InstanceLock, CreatesTheFileForTheUserAlone) {
  test::TempDir dir;
  const std::string path = dir.File("VelnoreTool.lock");
  // With the umask at 0, the 0600 seen later comes from the lock's own creation mode and not from
  // masking. The umask is restored at once.
  const mode_t previous = umask(0);
  InstanceLock lock(path);
  const Result result = lock.TryAcquire();
  umask(previous);
  ASSERT_EQ(result, Result::Acquired);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(InstanceLock, DefaultPathFollowsTheRuntimeFolder) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  // The value is copied because later setenv calls may invalidate getenv's pointer. It is restored
  // at the end so later tests see the original.
  const std::optional<std::string> previous =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  // For uid 1000 this is /tmp/VelnoreTool-1000.lock.
  const std::string fallback = "/tmp/VelnoreTool-" + std::to_string(geteuid()) + ".lock";
  struct Case {
    const char* runtime;  // nullptr: unset
    std::string expected;
  };
  const Case cases[] = {
      {"/run/user/1000", "/run/user/1000/VelnoreTool.lock"},
      {nullptr, fallback},
      {"", fallback},
      {"relative/dir", fallback},
  };
  for (const Case& c : cases) {
    if (c.runtime) {
      setenv("XDG_RUNTIME_DIR", c.runtime, 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    EXPECT_EQ(InstanceLock::DefaultPath(), c.expected) << (c.runtime ? c.runtime : "(unset)");
  }
  if (previous) {
    setenv("XDG_RUNTIME_DIR", previous->c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

}  // namespace
}  // namespace velnor
