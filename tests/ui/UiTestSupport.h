#pragma once
// What the window tests share: a fixture with
// the program's main window and folder picker in place, typing into a
// widget, and a watcher that answers the modal dialogs a handler opens.

#include <QObject>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/FakeScreenSource.h"
#include "ui/TFDir.h"
#include "ui/TFMain.h"

namespace velnor::test {

// The main window as the program start leaves it (with its folder picker),
// without loading any settings.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  FakeScreenSource screen_;  // never grabbed
  std::unique_ptr<TFMain> main_;
  std::unique_ptr<TFDir> dir_;
};

// Sends one key press and release per character, as typing would.
void Type(QWidget* widget, const QString& text);
// One key with its character (Backspace "\b", Up/Down without one).
void PressKey(QWidget* widget, int key, const QString& text = QString());

// While it lives, answers every modal dialog that opens: a message box gets
// OK, the folder picker gets キャンセル. It records what it saw.
class ModalWatcher : public QObject {
 public:
  struct Seen {
    QString kind;  // "message" or "picker"
    QString title;
    QString text;
    bool warning = false;
    bool onlyOk = false;
    bool topmost = false;
    QWidget* owner = nullptr;
  };

  ModalWatcher();
  std::vector<Seen> seen;

 private:
  void Poll();
  QTimer timer_;
};

}  // namespace velnor::test
