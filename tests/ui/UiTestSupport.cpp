/*
 * Shared helpers for the window tests. A language scope installs a translator for as long as it
 * lives. A fixture builds TFMain over a fake screen with a folder picker. Key helpers send press
 * and release pairs. A watcher polls for modal dialogs, records each one and dismisses it, so that
 * calls blocked on the dialog return.
 */
#include "UiTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "ui/TFDir.h"
#include "ui/TFMain.h"

namespace velnor {
// gtest uses this to print UiLanguage values in failure messages and parameter names.
void PrintTo(UiLanguage language, std::ostream* out) {
  *out << (language == UiLanguage::Japanese ? "Japanese" : "English");
}
}  // namespace velnor

namespace velnor::test {

// Japanese has no translation, so a null translator is expected only for Japanese.
LanguageScope::LanguageScope(UiLanguage language) : translator_(LoadTranslation(language)) {
  if (language != UiLanguage::Japanese && translator_ == nullptr) {
    ADD_FAILURE() << "the English translation is not in the resources";
  }
  if (translator_ != nullptr) QCoreApplication::installTranslator(translator_.get());
}

// The translator is removed from the application before translator_ destroys it.
LanguageScope::~LanguageScope() {
  if (translator_ != nullptr) QCoreApplication::removeTranslator(translator_.get());
}

std::string LanguageName(const ::testing::TestParamInfo<UiLanguage>& info) {
  return ::testing::PrintToString(info.param);
}

// TrayAvailable always returning true lets the start path go into the tray on any test platform.
void MainWindowTest::SetUp() {
  main_ = std::make_unique<TFMain>(screen_);
  main_->Resident->TrayAvailable = [] { return true; };  // a desktop with a tray
  dir_ = std::make_unique<TFDir>();
  main_->FolderPicker = dir_.get();
}

// FolderPicker is cleared before dir_ is destroyed, so main_ never holds a dangling picker while
// it is torn down.
void MainWindowTest::TearDown() {
  main_->FolderPicker = nullptr;
  dir_.reset();
  main_.reset();
}

void PressKey(QWidget* widget, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &release);
}

// A printable ASCII character gets its upper-case form as key code, since Qt's letter keys use the
// upper-case codes. Any other character, such as a kanji, gets Key_unknown and travels only in the
// event's text.
void Type(QWidget* widget, const QString& text) {
  for (const QChar character : text) {
    const char16_t code = character.unicode();
    int key = Qt::Key_unknown;
    if (code >= u' ' && code <= u'~') {
      key = QChar(code).toUpper().unicode();
    }
    PressKey(widget, key, QString(character));
  }
}

// A modal dialog blocks its caller, so a 5 ms timer polls from inside the dialog's own event loop.
ModalWatcher::ModalWatcher() {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
  timer_.start();
}

void ModalWatcher::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  // Nothing is recorded until a modal widget is actually visible.
  if (modal == nullptr || !modal->isVisible()) {
    return;
  }
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    seen.push_back({QStringLiteral("message"), box->windowTitle(), box->text(),
                    box->icon() == QMessageBox::Warning,
                    box->standardButtons() == QMessageBox::StandardButtons(QMessageBox::Ok),
                    box->windowFlags().testFlag(Qt::WindowStaysOnTopHint), box->parentWidget()});
    // Clicking Ok ends the box's modal loop, and the blocked call continues.
    box->button(QMessageBox::Ok)->click();
  } else if (auto* picker = qobject_cast<TFDir*>(modal)) {
    seen.push_back({QStringLiteral("picker"),
                    picker->windowTitle(),
                    {},
                    false,
                    false,
                    false,
                    picker->parentWidget()});
    // The picker is answered through its Button2Click handler, so its caller can go on.
    picker->Button2Click();
  }
}

}  // namespace velnor::test
