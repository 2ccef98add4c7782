// The desktop portal's picture file is taken only when it is the user's own
// regular file with one name: anything else at the name is neither read nor
// removed.

#include "platform/wayland/portal/PortalPictureFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ImageOracle.h"

namespace velnor {
namespace {

using Problem = PortalPicture::Problem;

TEST(PortalPictureFile, OnlyTheUsersOwnSingleFileIsReadAndRemoved) {
  test::TempDir dir;
  const std::string picture = "\x89PNG not really";
  auto write = [&](const std::string& name) {
    std::ofstream(dir.File(name), std::ios::binary) << picture;
    return dir.File(name);
  };
  const bool root = geteuid() == 0;

  const std::string own = write("own.png");
  const std::string target = write("target.png");
  const std::string link = dir.File("link.png");
  std::filesystem::create_symlink(target, link);
  const std::string named = write("named.png");
  const std::string secondName = dir.File("second-name.png");
  std::filesystem::create_hard_link(named, secondName);
  const std::string fifo = dir.File("fifo.png");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir.File("folder.png");
  std::filesystem::create_directory(folder);
  // Another user's file: made so as root; otherwise a system file stands in
  // (it could not be removed anyway, but must not even be read).
  std::string others = "/etc/passwd";
  if (root) {
    others = write("others.png");
    ASSERT_EQ(chown(others.c_str(), 65534, 65534), 0);
  }

  struct Case {
    std::string path;
    Problem expected;
  };
  const Case cases[] = {
      {own, Problem::None},
      {link, Problem::Link},
      {secondName, Problem::SharedFile},
      {fifo, Problem::NotRegular},
      {folder, Problem::NotRegular},
      {others, Problem::OtherOwner},
      {dir.File("missing.png"), Problem::CannotOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const PortalPicture taken = TakePortalPicture(c.path);
    EXPECT_EQ(taken.problem, c.expected);
    if (c.expected == Problem::None) {
      EXPECT_EQ(std::string(taken.bytes.begin(), taken.bytes.end()), picture);
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(c.path)));
    } else {
      EXPECT_TRUE(taken.bytes.empty());
      if (c.expected != Problem::CannotOpen) {
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(c.path)));
      }
    }
  }
  // What the link and the second name point at is left as it was.
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_TRUE(std::filesystem::exists(named));
  EXPECT_EQ(TakePortalPicture(dir.File("missing.png")).systemError, ENOENT);
}

}  // namespace
}  // namespace velnor
