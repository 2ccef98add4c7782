/*
 * Holds, for each WindowMessage, its English and Japanese text in one table kept in the enum's
 * order; WindowText hands that table, the language, the message and the arguments for "%1" and
 * "%2" to TableText, which gives the text.
 */
#include "program/WindowMessages.h"

namespace velnor {

namespace {

// In the order of WindowMessage (checked below).
constexpr TextPair<WindowMessage> kTexts[] = {
    {WindowMessage::NoFolder, "Please choose the folder to save to.", "保存先を指定して下さい"},
    {WindowMessage::FolderMissing, "The chosen folder does not exist.",
     "指定されたフォルダは存在しません"},
    {WindowMessage::FolderNotWritable, "You cannot save into the chosen folder.",
     "指定されたフォルダに書き込めません"},
    {WindowMessage::NoNameText, "Please enter the text for the file names.",
     "ファイル名の文字例を指定して下さい"},
    {WindowMessage::NothingOpensAddress, "No application can open this address:\n%1",
     "このアドレスを開けるアプリケーションがありません\n%1"},
    {WindowMessage::SessionFolder,
     "The folder %1 is not there, so this session saves into %2. The settings keep %1.",
     "保存先フォルダ %1 が見つからないため、今回は %2 に保存します。設定は %1 のままです。"},
};
// Fails the build unless the table follows the enum through SessionFolder, the last message; a
// message added after it must replace SessionFolder here to be checked.
static_assert(ListsEveryMessage(kTexts, WindowMessage::SessionFolder));

}  // namespace

std::string WindowText(UserLanguage language, WindowMessage message,
                       const std::vector<std::string>& args) {
  return TableText(kTexts, language, message, args);
}

}  // namespace velnor
