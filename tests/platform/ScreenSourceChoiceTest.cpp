// The order in which both programs choose their screen, with openers that
// only record the call: which kinds are tried, which one is taken, when the
// user is told of XWayland, and what happens when none opens.

#include "platform/ScreenSourceChoice.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings/ScopedEnvironment.h"
#include "support/FakeScreenSource.h"

namespace velnor {
namespace {

using Kind = ScreenSourceKind;

struct Recorder {
  std::set<Kind> opening;  // the kinds this session has besides the null screen
  std::vector<std::string> tried;

  ScreenOpener For(Kind kind) {
    return [this, kind]() -> std::unique_ptr<ScreenSource> {
      tried.emplace_back(ScreenSourceName(kind));
      // The null screen, where a program has one, always opens.
      if (kind != Kind::Null && !opening.contains(kind)) return nullptr;
      return std::make_unique<test::FakeScreenSource>();
    };
  }
  ScreenOpeners Openers(bool withNull) {
    ScreenOpeners openers{For(Kind::Screencopy), For(Kind::Portal), For(Kind::X11), {}};
    if (withNull) openers.null = For(Kind::Null);
    return openers;
  }
};

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

TEST(ScreenSourceChoiceTest, SessionDecidesTheOrderAndTheFirstThatOpensIsTaken) {
  struct Case {
    const char* name;
    ScreenSession session;
    std::set<Kind> opening;
    const char* tried;
    Kind chosen;
    bool throughXWayland;
  };
  const std::set<Kind> all{Kind::Screencopy, Kind::Portal, Kind::X11};
  const Case cases[] = {
      {"X11 session", {false, {}}, all, "x11", Kind::X11, false},
      {"X11 session without a server", {false, {}}, {}, "x11 null", Kind::Null, false},
      {"compositor with screen copy", {true, {}}, all, "screencopy", Kind::Screencopy, false},
      {"desktop with a portal",
       {true, {}},
       {Kind::Portal, Kind::X11},
       "screencopy portal",
       Kind::Portal,
       false},
      {"Wayland with XWayland only",
       {true, {}},
       {Kind::X11},
       "screencopy portal x11",
       Kind::X11,
       true},
      {"Wayland with nothing", {true, {}}, {}, "screencopy portal x11 null", Kind::Null, true},
      {"forced portal", {true, Kind::Portal}, all, "portal", Kind::Portal, false},
      {"forced portal, none there",
       {true, Kind::Portal},
       {Kind::X11},
       "portal null",
       Kind::Null,
       false},
      {"forced X11 under a compositor", {true, Kind::X11}, all, "x11", Kind::X11, true},
      {"forced X11 on an X server", {false, Kind::X11}, all, "x11", Kind::X11, false},
      {"forced screen copy outside Wayland",
       {false, Kind::Screencopy},
       all,
       "screencopy",
       Kind::Screencopy,
       false},
      {"forced null", {true, Kind::Null}, all, "null", Kind::Null, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder{c.opening, {}};
    ChosenScreen chosen = ChooseScreenSource(c.session, recorder.Openers(true));
    EXPECT_EQ(Joined(recorder.tried), c.tried);
    EXPECT_EQ(chosen.kind, c.chosen);
    EXPECT_NE(chosen.screen, nullptr);
    EXPECT_EQ(chosen.throughXWayland, c.throughXWayland);
  }
}

// A program without the null screen fails when none opens, naming the kind
// it tried first; a kind it cannot open at all is passed over.
TEST(ScreenSourceChoiceTest, WithoutTheNullScreenNothingOpenedIsAFailure) {
  struct Case {
    const char* name;
    ScreenSession session;
    const char* tried;
    Kind first;
  };
  const Case cases[] = {
      {"X11 session", {false, {}}, "x11", Kind::X11},
      {"Wayland session", {true, {}}, "screencopy portal x11", Kind::Screencopy},
      {"forced portal", {true, Kind::Portal}, "portal", Kind::Portal},
      {"forced null", {false, Kind::Null}, "", Kind::Null},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    try {
      ChooseScreenSource(c.session, recorder.Openers(false));
      ADD_FAILURE() << "a screen was chosen";
    } catch (const ENoScreenSource& error) {
      EXPECT_EQ(error.First, c.first);
    }
    EXPECT_EQ(Joined(recorder.tried), c.tried);
  }

  Recorder recorder{{Kind::X11}, {}};
  ScreenOpeners openers = recorder.Openers(false);
  openers.portal = nullptr;
  EXPECT_EQ(ChooseScreenSource({true, {}}, openers).kind, Kind::X11);
  EXPECT_EQ(Joined(recorder.tried), "screencopy x11");
}

// An opener's exception is the program's failure: nothing after it is tried
// (a portal picture that is not ours must not turn into an X11 shot).
TEST(ScreenSourceChoiceTest, AnOpenersFailureEndsTheChoice) {
  Recorder recorder{{Kind::X11}, {}};
  ScreenOpeners openers = recorder.Openers(true);
  openers.portal = []() -> std::unique_ptr<ScreenSource> {
    throw std::runtime_error("untrusted picture");
  };
  EXPECT_THROW(ChooseScreenSource({true, {}}, openers), std::runtime_error);
  EXPECT_EQ(Joined(recorder.tried), "screencopy");
}

TEST(ScreenSourceChoiceTest, SessionFromTheEnvironment) {
  struct Case {
    const char* waylandDisplay;  // null: unset
    const char* waylandSocket;
    const char* forced;
    bool wayland;
    std::optional<Kind> kind;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, false, {}},
      {"wayland-1", nullptr, nullptr, true, {}},
      {"", nullptr, nullptr, false, {}},
      {nullptr, "5", nullptr, true, {}},
      {"wayland-1", nullptr, "screencopy", true, Kind::Screencopy},
      {"wayland-1", nullptr, "portal", true, Kind::Portal},
      {"wayland-1", nullptr, "x11", true, Kind::X11},
      {nullptr, nullptr, "null", false, Kind::Null},
      // Not a name of ours: the session's own order.
      {"wayland-1", nullptr, "xwayland", true, {}},
      {"wayland-1", nullptr, "", true, {}},
      {"wayland-1", nullptr, "X11", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.waylandDisplay ? c.waylandDisplay : "-") + " " +
                 (c.forced ? c.forced : "-"));
    test::ScopedEnvironment environment;
    const std::pair<const char*, const char*> variables[] = {{"WAYLAND_DISPLAY", c.waylandDisplay},
                                                             {"WAYLAND_SOCKET", c.waylandSocket},
                                                             {"VELNOR_SCREEN_SOURCE", c.forced}};
    for (const auto& [name, value] : variables) {
      if (value != nullptr)
        environment.Set(name, value);
      else
        environment.Unset(name);
    }
    const ScreenSession session = ScreenSessionFromEnvironment();
    EXPECT_EQ(session.wayland, c.wayland);
    EXPECT_EQ(session.forced, c.kind);
  }
}

}  // namespace
}  // namespace velnor
