#pragma once
// Where the resident program's two global keys come from, whatever the
// display: the X server's grabs, the desktop portal's shortcuts, Windows'
// hot keys. Each display's source lives with its platform (src/platform);
// resident mode only grabs, ungrabs and listens.

#include "program/HotKey.h"

namespace velnor {

// What a key source reports, as it happens, on the thread that runs the
// program's events.
class HotKeyListener {
 public:
  virtual ~HotKeyListener() = default;
  virtual void KeyPressed(HotKey key) = 0;
  // A key another program holds, during a grab or later.
  virtual void KeyRefused(HotKey key) = 0;
  // The desktop gives no global keys after all: the user binds a key to the
  // capture command instead.
  virtual void KeysUnavailable() = 0;
};

class HotKeySource {
 public:
  virtual ~HotKeySource() = default;

  // Takes both keys for this program, whichever window has the focus. A key
  // that the display keeps for another client is reported (Refused) before
  // Grab returns; the other key still works.
  virtual void Grab() = 0;
  // Gives both keys back; harmless when they are not held.
  virtual void Ungrab() = 0;
  // Whether the keys are asked of the desktop, which answers after Grab has
  // returned and may refuse them all (Unavailable).
  virtual bool AnswersLater() const { return false; }
  // Whether the system itself keeps Print Screen for its own screen capture
  // by the user's choice (Windows 11's keyboard setting), so that a refused
  // Print key is the system's and not another program's.
  virtual bool SystemKeepsPrintKey() const { return false; }

  // Who hears the keys from now on (null: nobody).
  void SetListener(HotKeyListener* listener) { listener_ = listener; }

  // What the source reports to its listener.
  void Pressed(HotKey key) const {
    if (listener_ != nullptr) listener_->KeyPressed(key);
  }
  void Refused(HotKey key) const {
    if (listener_ != nullptr) listener_->KeyRefused(key);
  }
  void Unavailable() const {
    if (listener_ != nullptr) listener_->KeysUnavailable();
  }

 private:
  HotKeyListener* listener_ = nullptr;
};

// No global keys: for displays that offer none, and for tests, which press
// the keys themselves (Pressed).
class NullHotKeySource final : public HotKeySource {
 public:
  void Grab() override { grabbed = true; }
  void Ungrab() override { grabbed = false; }
  bool grabbed = false;
};

}  // namespace velnor
