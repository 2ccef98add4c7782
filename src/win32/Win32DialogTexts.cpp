/*
 * The English and Japanese wording of the start guard's warning and of the folder picker's
 * caption, prompt and cancel button, kept as one table in the order of DialogText and handed with
 * the language and the asked text to TableText.
 */
#include "win32/Win32DialogTexts.h"

namespace velnor {

namespace {

// In the order of DialogText (checked below).
constexpr TextPair<DialogText> kTexts[] = {
    {DialogText::WarningTitle, "Warning", "警告"},
    {DialogText::AlreadyRunning, "VelnorTOOL is already running.",
     "既にVelnoreTOOLが起動されています"},
    {DialogText::FolderPickerTitle, "Browse for Folder", "フォルダの参照"},
    {DialogText::FolderPickerPrompt, "Choose the folder to save the screenshots in.",
     "保存先のフォルダを指定して下さい。"},
    {DialogText::FolderPickerCancel, "Cancel", "キャンセル"},
};
static_assert(ListsEveryMessage(kTexts, DialogText::FolderPickerCancel));

}  // namespace

std::string DialogTextOf(DialogText text, UserLanguage language) {
  return TableText(kTexts, language, text, {});
}

}  // namespace velnor
