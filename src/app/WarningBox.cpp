#include "app/WarningBox.h"

#include <QMessageBox>

#include "ui/TextContexts.h"

namespace velnor {

void ShowTopmostWarning(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::Warning, MessageText::tr("警告"), text, QMessageBox::Ok, owner);
  // Added to the box's own dialog flags, which the constructor's flag
  // argument would replace.
  box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
  box.exec();
}

}  // namespace velnor
