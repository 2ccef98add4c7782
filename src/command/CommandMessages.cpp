/*
 * Holds the English and Japanese wording of every CommandMessage in one constant table, each row
 * naming its own message so that a compile-time check can confirm the rows follow the enum's
 * order. CommandText looks a message up through TableText for one language and fills in its
 * arguments. PrintLogLine takes the language from the environment instead and writes one line,
 * prefixed with the command name, to standard error. The Usage row is a frame: %1 gets the options
 * joined by " | " and %2 the aligned help lines, both of which UsageText builds from the table of
 * commands.
 */
#include "command/CommandMessages.h"

#include <cstdio>

#include "common/CommandName.h"

namespace velnor {

namespace {

// In the order of CommandMessage (checked below).
constexpr TextPair<CommandMessage> kTexts[] = {
    {CommandMessage::Usage,
     "usage: " VELNOR_COMMAND_NAME " [%1]\n"
     "       " VELNOR_COMMAND_NAME " --help | --version\n"
     "\n"
     "Without arguments, starts VelnorTOOL. With a command, hands it to the copy\n"
     "that already runs for this user and ends:\n"
     "\n"
     "%2"
     "\n"
     "The capture commands print the path of the file written. They work while the\n"
     "program is resident (after the start button), not while the settings window\n"
     "is open.\n"
     "\n"
     "Exit status: 0 done, 1 not done (no running copy, or the reason printed),\n"
     "2 bad arguments.\n",
     "使い方: " VELNOR_COMMAND_NAME " [%1]\n"
     "        " VELNOR_COMMAND_NAME " --help | --version\n"
     "\n"
     "引数なしで VelnorTOOL を起動します。コマンドを付けると、このユーザーで既に\n"
     "起動されている VelnorTOOL にコマンドを渡して終了します:\n"
     "\n"
     "%2"
     "\n"
     "撮影するコマンドは保存したファイルのパスを出力します。撮影できるのは実行を\n"
     "開始してタスクトレイに常駐している間だけで、設定画面の表示中は撮影しません。\n"
     "\n"
     "終了ステータス: 0 完了、1 未完了 (VelnorTOOL が起動されていないか、出力した\n"
     "理由による)、2 引数の誤り\n"},
    {CommandMessage::UnknownArgument, "unknown argument '%1'", "不明な引数 '%1'"},
    {CommandMessage::OneCommandAtATime, "one command at a time",
     "コマンドは一度に 1 つだけ指定できます"},
    {CommandMessage::TryHelp, "Try '" VELNOR_COMMAND_NAME " --help' for more information.",
     "詳しくは '" VELNOR_COMMAND_NAME " --help' を実行してください。"},
    {CommandMessage::NotRunning, "VelnorTOOL is not running", "VelnorTOOL は起動されていません"},
    {CommandMessage::SocketPathTooLong, "the socket path is too long: %1",
     "ソケットのパスが長すぎます: %1"},
    {CommandMessage::NotOurSocket, "%1 is not a socket of this user's running copy",
     "%1 はこのユーザーが起動した VelnorTOOL のソケットではありません"},
    {CommandMessage::CannotMakeSocket, "cannot make a socket", "ソケットを作成できません"},
    {CommandMessage::CannotReach, "cannot reach the running copy",
     "起動中の VelnorTOOL に接続できません"},
    {CommandMessage::OtherUser, "the program at %1 runs as another user",
     "%1 のプログラムは別のユーザーで動いています"},
    {CommandMessage::NotTaken, "the running copy did not take the command",
     "起動中の VelnorTOOL がコマンドを受け取りませんでした"},
    {CommandMessage::NoAnswer, "no answer from the running copy",
     "起動中の VelnorTOOL から応答がありません"},
    {CommandMessage::BrokeOff, "the running copy broke off the answer",
     "起動中の VelnorTOOL の応答が途中で途切れました"},
    {CommandMessage::Refused, "the running copy refused the connection",
     "起動中の VelnorTOOL が接続を拒否しました"},
    {CommandMessage::SettingsWindowOpen,
     "the settings window is open; captures work once the start button has put the program "
     "into the tray",
     "設定画面の表示中は撮影できません。実行を開始してタスクトレイに常駐させると撮影できます"},
    {CommandMessage::NoSaveFormat, "no file was written: no save format is chosen",
     "保存形式が選ばれていないため、ファイルを保存しませんでした"},
    {CommandMessage::UnknownCommand, "the running copy does not know the command '%1'",
     "起動中の VelnorTOOL はコマンド '%1' に対応していません"},
    {CommandMessage::RunningWithoutLock, "running without the single-instance lock: %1",
     "多重起動防止用のロックなしで実行します: %1"},
    {CommandMessage::LockUnsafe, "the single-instance lock is not safe to use: %1",
     "多重起動防止用のロックファイルを安全に使えません: %1"},
    {CommandMessage::NoDisplaySet,
     "cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set (start VelnorTOOL in an "
     "X11 or Wayland desktop session, or set DISPLAY for X11 or WAYLAND_DISPLAY for Wayland)",
     "ディスプレイを開けません: DISPLAY も WAYLAND_DISPLAY も設定されていません (X11 か Wayland "
     "のデスクトップセッションで起動するか、X11 なら DISPLAY、Wayland なら WAYLAND_DISPLAY "
     "を設定してください)"},
    {CommandMessage::CannotOpenDisplay,
     "cannot open display %1 (start VelnorTOOL in an X11 or Wayland desktop session, or set "
     "DISPLAY for X11 or WAYLAND_DISPLAY for Wayland)",
     "ディスプレイ %1 を開けません (X11 か Wayland のデスクトップセッションで起動するか、X11 なら "
     "DISPLAY、Wayland なら WAYLAND_DISPLAY を設定してください)"},
};

// The build fails here when a row is missing or out of place, so a new CommandMessage needs its
// row at the same position in kTexts as in the enum.
static_assert(ListsEveryMessage(kTexts, CommandMessage::CannotOpenDisplay),
              "kTexts must list every CommandMessage in order");

}  // namespace

// The arguments fill the message's placeholders in order: "%1" takes args[0], and the Usage row's
// "%2" takes args[1]. Messages without placeholders are called with the default empty list.
std::string CommandText(UserLanguage language, CommandMessage message,
                        const std::vector<std::string>& args) {
  return TableText(kTexts, language, message, args);
}

// The language comes from the environment because this runs in the resident program, where no
// caller hands one in. For example, RunningWithoutLock with the detail "X" prints the command
// name, then ": running without the single-instance lock: X".
void PrintLogLine(CommandMessage message, const std::string& detail) {
  const std::string text = CommandText(UserLanguageFromEnvironment(), message, {detail});
  // The text goes in as a %s argument rather than as the format, so a '%' in the detail is printed
  // as it stands.
  std::fprintf(stderr, VELNOR_COMMAND_NAME ": %s\n", text.c_str());
}

}  // namespace velnor
