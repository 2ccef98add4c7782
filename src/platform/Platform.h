#pragma once
// The display side of the resident program, picked once at its start: the
// screen the capture job reads and the global keys of resident mode.
//
// A platform is what a display server must provide: a ScreenSource (the
// primary monitor, a grab, the cursor, the foreground window and its frame)
// and a HotKeySource (grab and ungrab Print and Alt+Print, report presses and
// refused grabs). OpenPlatform tries the known platforms in order and falls
// back to the null platform, on which every capture fails silently and no
// key is global.

#include <QGuiApplication>

#include <memory>
#include <string>

#include "capture/ScreenSource.h"
#include "ui/HotKeySource.h"

namespace velnor {

struct Platform {
  std::string name;  // "x11" or "null"
  std::unique_ptr<ScreenSource> screen;
  std::unique_ptr<HotKeySource> hotKeys;
};

// The first platform that accepts the running session; `app` must exist.
Platform OpenPlatform(QGuiApplication& app);

// The platform of no display: for sessions no other platform accepts.
Platform NullPlatform();

}  // namespace velnor
