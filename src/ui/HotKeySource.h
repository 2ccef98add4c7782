#pragma once
// The resident program's two global keys, whatever the display: Print takes
// the whole screen, Alt+Print the active window. The display's side (which
// keys, how they are grabbed and reported) lives in src/platform; the
// resident mode only grabs, ungrabs and listens.

#include <QObject>
#include <QString>

#include "program/HotKey.h"

namespace velnor {

// The key as the user presses it, for messages: "Print" or "Alt+Print".
QString HotKeyName(HotKey key);

class HotKeySource : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~HotKeySource() override;

  // Takes both keys for this program, whichever window has the focus. A key
  // that the display keeps for another client is reported by GrabRefused,
  // before Grab returns; the other key still works.
  virtual void Grab() = 0;
  // Gives both keys back; harmless when they are not held.
  virtual void Ungrab() = 0;
  // Whether the keys are asked of the desktop, which answers after Grab has
  // returned and may refuse them all (Unavailable).
  virtual bool AnswersLater() const { return false; }

 signals:
  void Pressed(velnor::HotKey key);
  void GrabRefused(velnor::HotKey key);
  // The desktop gives no global keys after all: the user binds a key to the
  // capture command instead.
  void Unavailable();
};

// No global keys: for displays that offer none, and for tests, which press
// the keys by emitting Pressed themselves.
class NullHotKeySource final : public HotKeySource {
 public:
  using HotKeySource::HotKeySource;
  void Grab() override { grabbed = true; }
  void Ungrab() override { grabbed = false; }
  bool grabbed = false;
};

}  // namespace velnor
