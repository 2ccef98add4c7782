#include "app/WarningBox.h"

#include <QMessageBox>

#include "program/DialogTexts.h"
#include "ui/UiLanguage.h"

namespace velnor {

void ShowTopmostWarning(QWidget* owner, const QString& text) {
  const QString title =
      QString::fromStdString(DialogTextOf(DialogText::WarningTitle, InstalledUserLanguage()));
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, owner);
  // Added to the box's own dialog flags, which the constructor's flag
  // argument would replace.
  box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
  box.exec();
}

}  // namespace velnor
