/*
 * Tests how a shot's file name and full path are made from the settings snapshot, a counter and a
 * clock. Each test fixes the clock, so the names it expects never depend on when it runs. ShotPath
 * joins SavePath, the name and the extension and keeps the result for Last(); MakeFileName gives
 * the bare name alone. Name modes 0, 1 and 2 give date-and-time, counter, and name-text-plus-date
 * names; modes outside 0..2 give an empty name.
 */
#include "capture/MakeFileName.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>

#include "capture/ShotPath.h"
#include "common/Errors.h"

namespace velnor {
namespace {

// Returns a clock that yields the same time on every read.
LocalClock FixedClock(LocalTime time) {
  return [time] { return time; };
}

// Month, day, hour, minute, second, in the order the expected names show: 3月7日9時5分2秒, with no zero
// padding.
const LocalTime kMarch7{3, 7, 9, 5, 2};

TEST(MakeFileName, ModesAndFullNames) {
  struct Case {
    std::int32_t nameMode;
    LocalTime time;
    const char* extension;
    const char* expected;
  };
  // The counter passed to ShotPath below is 7, so mode 1 gives ScreenShot007; modes -1 and 3 leave
  // only the folder and the extension.
  const Case cases[] = {
      {0, kMarch7, ".bmp", "/shots/3月7日9時5分2秒.bmp"},
      {1, kMarch7, ".jpg", "/shots/ScreenShot007.jpg"},
      {2, kMarch7, ".png", "/shots/ScreenShot_3月7日9時5分2秒.png"},
      {0, {12, 31, 23, 59, 59}, ".jpg", "/shots/12月31日23時59分59秒.jpg"},
      {0, {1, 1, 0, 0, 0}, ".png", "/shots/1月1日0時0分0秒.png"},
      {-1, kMarch7, ".bmp", "/shots/.bmp"},
      {3, kMarch7, ".bmp", "/shots/.bmp"},
  };
  for (const Case& c : cases) {
    CaptureSnapshot snapshot;
    snapshot.NameMode = c.nameMode;
    snapshot.SavePath = "/shots/";
    LocalClock clock = FixedClock(c.time);
    ShotPath path(snapshot, 7, clock);
    EXPECT_EQ(path.Make(c.extension), c.expected) << "mode " << c.nameMode;
    // Last() must hold exactly the path Make just returned.
    EXPECT_EQ(path.Last(), c.expected);
  }
}

TEST(MakeFileName, CounterIsAtLeastThreeDigitsWithSignBeforePadding) {
  struct Case {
    std::int32_t count;
    const char* expected;
  };
  // Padding to three places counts digits only, so -5 becomes -005, and INT32_MIN keeps all ten
  // digits after its sign.
  const Case cases[] = {{0, "ScreenShot000"},
                        {7, "ScreenShot007"},
                        {42, "ScreenShot042"},
                        {999, "ScreenShot999"},
                        {1000, "ScreenShot1000"},
                        {123456, "ScreenShot123456"},
                        {-5, "ScreenShot-005"},
                        {INT32_MIN, "ScreenShot-2147483648"},
                        {INT32_MAX, "ScreenShot2147483647"}};
  CaptureSnapshot snapshot;
  snapshot.NameMode = 1;
  int clockReads = 0;
  // Counts its reads so that the test can show mode 1 never asks the clock.
  LocalClock clock = [&clockReads] {
    ++clockReads;
    return LocalTime{};
  };
  for (const Case& c : cases) EXPECT_EQ(MakeFileName(snapshot, c.count, clock), c.expected);
  EXPECT_EQ(clockReads, 0) << "the counter mode has no use for the clock";
}

TEST(MakeFileName, NameTextIsUsedUnchanged) {
  CaptureSnapshot snapshot;
  snapshot.NameMode = 2;
  snapshot.NameText = "画面 shot";
  EXPECT_EQ(MakeFileName(snapshot, 1, FixedClock(kMarch7)), "画面 shot_3月7日9時5分2秒");
  // Mode 0 gives the date and time alone, with no name text before them.
  snapshot.NameMode = 0;
  snapshot.NameText = "";
  EXPECT_EQ(MakeFileName(snapshot, 1, FixedClock(kMarch7)), "3月7日9時5分2秒");
}

// A name text from the settings file is not filtered as typed text is:
// the shot refuses a name that would leave the folder, cut the name short,
// or (on Windows) name a hidden stream of another file, and names the full
// path. Names that are merely unusual are the user's.
TEST(ShotPath, NameTextThatTheSystemCannotNameIsRefusedWithTheFullPath) {
#ifdef _WIN32
  constexpr bool kWindows = true;
#else
  constexpr bool kWindows = false;
#endif
  struct Case {
    std::string text;
    bool refused;
  };
  // Slash and NUL are refused everywhere, the other marks only on Windows; a bare ".." is kept
  // because it only starts the name "..001.png".
  const Case cases[] = {
      {"../etc", true},
      {"a/b", true},
      {std::string("a\0b", 3), true},
      {"..\\..\\escaped", kWindows},
      {"a:b", kWindows},
      {"a*b", kWindows},
      {"a?b", kWindows},
      {"a\"b", kWindows},
      {"a<b", kWindows},
      {"a>b", kWindows},
      {"a|b", kWindows},
      {"a\x01b", kWindows},
      {"tab\tname", kWindows},
      {"..", false},
      {"画面 shot", false},
      {" a.b;c,d'e#f%g&h+i=j~k ", false},
  };
  CaptureSnapshot snapshot;
  snapshot.NameMode = 1;
  snapshot.SavePath = "/shots/";
  LocalClock clock = FixedClock(kMarch7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    snapshot.NameText = c.text;
    ShotPath path(snapshot, 1, clock);
    const std::string full = "/shots/" + c.text + "001.png";
    // Make either returns the full path or throws EUnusableNameText carrying the name text and
    // that same path.
    try {
      EXPECT_EQ(path.Make(".png"), full);
      EXPECT_FALSE(c.refused) << "accepted";
    } catch (const EUnusableNameText& error) {
      EXPECT_TRUE(c.refused) << "refused";
      EXPECT_EQ(error.NameText, c.text);
      EXPECT_EQ(error.Path, full);
    }
    // Last() holds the full path even after Make threw.
    EXPECT_EQ(path.Last(), full);
  }
}

TEST(ShotPath, FixedPathIsTakenAsItIs) {
  CaptureSnapshot snapshot;
  snapshot.NameText = "a/b";  // not consulted
  LocalClock clock = FixedClock(kMarch7);
  // With a fixed output path, Make returns it unchanged, whatever the extension or name text.
  ShotPath path(snapshot, 1, clock, std::string("/tmp/out/shot.any"));
  EXPECT_EQ(path.Make(".png"), "/tmp/out/shot.any");
}

}  // namespace
}  // namespace velnor
