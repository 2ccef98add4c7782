#pragma once
// The translation contexts of the program's texts. Each names a place the
// user sees, not a class, so that the English texts stay matched to their
// Japanese sources when the code that shows them moves or is renamed.
// Use: SettingsWindowText::tr("画像設定"); lupdate finds the calls.

#include <QCoreApplication>

namespace velnor {

// Captions, list entries and hints of the settings window's tabs and its
// start button.
class SettingsWindowText {
  Q_DECLARE_TR_FUNCTIONS(SettingsWindow)
};

// The folder picker's title, prompt and buttons.
class FolderPickerText {
  Q_DECLARE_TR_FUNCTIONS(FolderPicker)
};

// Message boxes: their titles and texts.
class MessageText {
  Q_DECLARE_TR_FUNCTIONS(Messages)
};

}  // namespace velnor
