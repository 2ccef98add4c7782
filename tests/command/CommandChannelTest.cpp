// The command channel without a display or a toolkit: where the socket
// lives, what the server's socket leaves alone at its path, how the client
// tells "no copy runs" from an answer, and the command line.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "command/CommandChannel.h"
#include "command/CommandLine.h"
#include "command/InstanceLock.h"
#include "support/ImageOracle.h"
#include "support/SocketClient.h"

namespace velnor {
namespace {

using test::Connect;

// As these cases show, the socket sits in the lock's folder with ".sock" in place of ".lock". This
// lets the server and every client derive the socket name from the same lock path.
TEST(CommandChannel, SocketLivesBesideTheLock) {
  EXPECT_EQ(CommandSocketPath("/run/user/1000/VelnoreTool.lock"),
            "/run/user/1000/VelnoreTool.sock");
  EXPECT_EQ(CommandSocketPath("/home/u/.cache/VelnorTOOL/VelnoreTool.lock"),
            "/home/u/.cache/VelnorTOOL/VelnoreTool.sock");
  // No home, no lock: no socket, and the commands find no copy.
  EXPECT_EQ(CommandSocketPath(""), "");
  // An empty socket path gives NotRunning rather than Failed, so a start without a lock location
  // acts as if no copy runs.
  EXPECT_EQ(SendCommand("", "capture", 1000).outcome, CommandResult::Outcome::NotRunning);
}

TEST(CommandLineParse, ArgumentsTable) {
  using Action = CommandLine::Action;
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::string command;
    std::string badArgument;  // the unknown one; "2" for two commands
  };
  // "-session" takes the next argument as its value and still starts. On its own it lacks that
  // value and is itself the bad argument. An empty argument counts as unknown and is reported as
  // the empty string.
  const Case cases[] = {
      {{}, Action::Start, "", ""},
      {{"--capture"}, Action::Send, "capture", ""},
      {{"--capture-window"}, Action::Send, "capture-window", ""},
      {{"--settings"}, Action::Send, "settings", ""},
      {{"--quit"}, Action::Send, "quit", ""},
      {{"--help"}, Action::Help, "", ""},
      {{"--version"}, Action::Version, "", ""},
      {{"--capture", "--quit"}, Action::Bad, "", "2"},
      {{"--capture", "--capture"}, Action::Bad, "", "2"},
      {{"--capture=1"}, Action::Bad, "", "--capture=1"},
      {{"capture"}, Action::Bad, "", "capture"},
      {{""}, Action::Bad, "", ""},
      {{"--help", "--bogus"}, Action::Bad, "", "--bogus"},
      {{"-session", "10abc"}, Action::Start, "", ""},
      {{"-session"}, Action::Bad, "", "-session"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    // Failures are labelled with the first argument, or "(none)" for the row without arguments.
    const std::string shown = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.command, c.command) << shown;
    // Rows marked "2" hold two commands. Only their message is checked, since no single argument
    // is to blame.
    if (c.action == Action::Bad && c.badArgument == "2") {
      EXPECT_EQ(line.error, CommandMessage::OneCommandAtATime) << shown;
    } else if (c.action == Action::Bad) {
      EXPECT_EQ(line.error, CommandMessage::UnknownArgument) << shown;
      EXPECT_EQ(line.badArgument, c.badArgument) << shown;
    }
  }
}

TEST(CommandSocket, IsOwnerOnlyAndRemovedAtTheEnd) {
  test::TempDir dir;
  const std::string path = dir.File("VelnoreTool.sock");
  {
    CommandSocket socket;
    ASSERT_TRUE(socket.Listen(path));
    // lstat is used rather than stat, so only a real socket at the name passes, and its permission
    // bits must be exactly 0600.
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  // Once the socket is destroyed, its name must be gone from the folder.
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST(CommandSocket, ReplacesTheSocketOfACopyThatEnded) {
  test::TempDir dir;
  const std::string path = dir.File("VelnoreTool.sock");
  {
    // A copy killed without cleaning up: the name stays, nobody listens.
    CommandSocket dead;
    ASSERT_TRUE(dead.Listen(path));
    // Moving the name away before the destructor runs keeps it from being removed. Moving it back
    // afterwards leaves a socket file with no listener.
    ASSERT_EQ(rename(path.c_str(), dir.File("kept").c_str()), 0);
  }
  ASSERT_EQ(rename(dir.File("kept").c_str(), path.c_str()), 0);
  // A socket file nobody listens on counts as NotRunning.
  EXPECT_EQ(SendCommand(path, "capture", 1000).outcome, CommandResult::Outcome::NotRunning);

  CommandSocket next;
  // Listen has to take over the stale name instead of failing because the name is in use.
  ASSERT_TRUE(next.Listen(path));
  const int client = Connect(path);
  EXPECT_GE(client, 0);
  if (client >= 0) close(client);
}

TEST(CommandSocket, LeavesAnythingElseAloneAndServesNothing) {
  test::TempDir dir;
  const std::string file = dir.File("VelnoreTool.sock");
  std::ofstream(file) << "not a socket";
  CommandSocket socket;
  std::string why;
  // Listen refuses a regular file at the path, fills in a reason, and leaves the file's contents
  // untouched.
  EXPECT_FALSE(socket.Listen(file, &why));
  EXPECT_FALSE(why.empty());
  std::ifstream kept(file);
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "not a socket");
  // The answer is Failed rather than NotRunning, because something other than a socket holds the
  // name.
  EXPECT_EQ(SendCommand(file, "capture", 1000).outcome, CommandResult::Outcome::Failed);
}

TEST(CommandSocket, RefusesAFolderOthersCanWriteTo) {
  test::TempDir dir;
  const std::string open = dir.File("open");
  ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
  // chmod repeats the mode because the umask may have cleared write bits that mkdir was given.
  ASSERT_EQ(chmod(open.c_str(), 0777), 0);
  CommandSocket socket;
  // A folder anyone can write to, without the sticky bit, is refused.
  EXPECT_FALSE(socket.Listen(open + "/VelnoreTool.sock"));
  // The sticky bit keeps others from removing or replacing our name.
  ASSERT_EQ(chmod(open.c_str(), 01777), 0);
  // The same object can listen after a refused Listen.
  EXPECT_TRUE(socket.Listen(open + "/VelnoreTool.sock"));
}

TEST(CommandSocket, NoFileMeansNoCopyRuns) {
  test::TempDir dir;
  // With no file at the path, the client reports NotRunning.
  const CommandResult result = SendCommand(dir.File("VelnoreTool.sock"), "quit", 1000);
  EXPECT_EQ(result.outcome, CommandResult::Outcome::NotRunning);
}

}  // namespace
}  // namespace velnor
