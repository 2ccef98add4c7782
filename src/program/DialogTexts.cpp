/*
 * Keeps the words shown outside the settings window in one table, with one row per DialogText
 * holding its English wording and then its Japanese. A lookup passes the table, the language, the
 * text and its arguments on to TableText. A compile-time check holds the rows to the enum's order.
 */
#include "program/DialogTexts.h"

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
    {DialogText::FatalError,
     "An unknown error occurred, so the program will end now.\n"
     "If this message appears again next time, check the INI file or delete it.\n"
     "If that does not help, please tell the authors by mail.",
     "不明なエラーが検出されたため一旦プログラムを終了します\n"
     "次回もこのメッセージが表示された場合、INIファイルを見直すか一度削除して下さい\n"
     "それでも改善されない場合、製作者にメールで通告して下さい"},
    {DialogText::EndingWithoutSaving, "ending without saving the settings: %1",
     "設定を保存せずに終了します: %1"},
    {DialogText::SettingsNotSaved, "the settings could not be saved: %1",
     "設定を保存できませんでした: %1"},
    {DialogText::SettingsNotRead, "the settings file cannot be read: %1",
     "設定ファイルを読み込めません: %1"},
    {DialogText::NotARegularFile, "not a regular file", "通常のファイルではありません"},
};
// NotARegularFile is named here as the last DialogText. A text added after it needs its row at the
// table's end, and this argument changed with it.
static_assert(ListsEveryMessage(kTexts, DialogText::NotARegularFile),
              "kTexts must list every DialogText in order");

}  // namespace

std::string DialogTextOf(DialogText text, UserLanguage language,
                         const std::vector<std::string>& args) {
  // Callers without arguments get the header's empty default, as in the "not a regular file"
  // reason.
  return TableText(kTexts, language, text, args);
}

}  // namespace velnor
