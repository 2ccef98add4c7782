#include "app/VelnorApplication.h"

#include <QSystemTrayIcon>
#include <QTimer>

#include "app/WarningBox.h"
#include "ui/TFMain.h"
#include "ui/TextContexts.h"

namespace velnor {

VelnorApplication::VelnorApplication(int& argc, char** argv) : QApplication(argc, argv) {}

QString VelnorApplication::FatalErrorText() {
  return MessageText::tr(
      "不明なエラーが検出されたため一旦プログラムを終了します\n"
      "次回もこのメッセージが表示された場合、INIファイルを見直すか一度削除して下さい\n"
      "それでも改善されない場合、製作者にメールで通告して下さい");
}

bool VelnorApplication::notify(QObject* receiver, QEvent* event) {
  if (terminating_ && receiver == mainForm_ && event->type() == QEvent::Close) {
    // After a fatal error the close query must not run: it would save
    // settings that may be what caused the error.
    event->ignore();
    return true;
  }
  try {
    const bool result = QApplication::notify(receiver, event);
    if (event->type() == QEvent::Close && receiver == mainForm_ && event->isAccepted() &&
        !terminating_) {
      // The close query has run and saved: the program ends. quit() leaves
      // every running event loop, modal ones included.
      closed_ = true;
      QCoreApplication::quit();
    }
    return result;
  } catch (...) {
    ApplicationEventsException(std::current_exception());
    return false;
  }
}

void VelnorApplication::ApplicationEventsException([[maybe_unused]] std::exception_ptr error) {
  // The message is the same fixed text for every error.
  if (reporting_ || terminating_) return;
  reporting_ = true;
  terminating_ = true;
  // The program is ending: no hotkey or timer tick may start a shot while the
  // message box lets events through.
  TFMain* form = qobject_cast<TFMain*>(mainForm_);
  ResidentController* resident = form != nullptr ? form->Resident : nullptr;
  if (resident != nullptr) {
    if (resident->Job) resident->Job->Capturing = true;
    if (resident->Timer != nullptr) resident->Timer->stop();
  }
  ShowTopmostWarning(mainForm_, FatalErrorText());
  if (resident != nullptr && resident->TrayIcon != nullptr) resident->TrayIcon->hide();
  reporting_ = false;
  // Ends every running event loop; when none runs yet (the error came from the
  // form's creation), the program start sees Terminating() instead.
  QCoreApplication::exit(kErrorExitCode);
}

void VelnorApplication::EndSession() {
  if (terminating_) {
    QCoreApplication::exit(kErrorExitCode);
    return;
  }
  // Once the main form has closed, the loop is ending already; a second
  // signal must not run the close query (and the save) again.
  if (mainForm_ != nullptr && !closed_) mainForm_->close();
}

}  // namespace velnor
