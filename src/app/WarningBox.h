#pragma once
// The program's top-most warning: warning icon, one OK button, the title
// "警告", kept above every other window.

#include <QString>

class QWidget;

namespace velnor {

// Shows the box modally and returns when the user has closed it. `owner` may
// be null (no owner window).
void ShowTopmostWarning(QWidget* owner, const QString& text);

}  // namespace velnor
