#pragma once
// The translation contexts of the program's texts. Each names a place the
// user sees, not a class, so that the English texts stay matched to their
// Japanese sources when the code that shows them moves or is renamed.
// Use: MessageText::tr("..."); lupdate finds the calls.

#include <QCoreApplication>

namespace velnor {

// The settings window's texts stand in both languages in the table of its
// controls (program/ControlTable.h); here the translation only says which
// language it is, so that the window picks its texts in that language.
class SettingsWindowText {
  Q_DECLARE_TR_FUNCTIONS(SettingsWindow)
};

// The Linux edition's own message boxes (the texts both editions show are
// in program/DialogTexts.h).
class MessageText {
  Q_DECLARE_TR_FUNCTIONS(Messages)
};

}  // namespace velnor
