/*
 * Holds the one-shot tool's messages as one constant table that pairs each ShotMessage with its
 * English and its Japanese text. ShotText looks a message up for the chosen language by handing
 * that table to TableText. A compile-time check ties the table's rows to the enum's order, so
 * adding a message means adding its row at the matching place.
 */
#include "cli/ShotMessages.h"

namespace velnor {

namespace {

// In the order of ShotMessage (checked below).
constexpr TextPair<ShotMessage> kTexts[] = {
    {ShotMessage::NeedsValue, "%1 needs a value", "%1 には値が必要です"},
    {ShotMessage::TakesNoValue, "%1 takes no value", "%1 は値を取りません"},
    {ShotMessage::NeedsInteger, "%1 needs an integer, not '%2'",
     "%1 には整数を指定してください ('%2' は整数ではありません)"},
    {ShotMessage::BadFormat, "--format is bmp, jpeg or png, not '%1'",
     "--format は bmp、jpeg、png のいずれかです ('%1' は使えません)"},
    {ShotMessage::BadQuality, "--quality is 0 to 100, not %1",
     "--quality は 0 から 100 までです (%1 は範囲外です)"},
    {ShotMessage::EmptyOutput, "--output needs a file name", "--output にはファイル名が必要です"},
    {ShotMessage::EmptyDir, "--dir needs a folder", "--dir にはフォルダが必要です"},
    {ShotMessage::BadNameMode, "--name-mode is 0, 1 or 2", "--name-mode は 0、1、2 のいずれかです"},
    {ShotMessage::BadCount, "--count is an integer or next, not '%1'",
     "--count は整数か next です ('%1' は使えません)"},
    {ShotMessage::UnknownArgument, "unknown argument '%1'", "不明な引数 '%1'"},
    {ShotMessage::OutputExcludesNaming,
     "--output names the file itself: no --dir, --name-mode, --name or --count with it",
     "--output はファイル名そのものです: --dir、--name-mode、--name、--count とは併用できません"},
    {ShotMessage::EmptyName, "--name must not be empty with --name-mode 1 or 2",
     "--name-mode 1 と 2 では --name を空にできません"},
    {ShotMessage::FormatContradictsExtension, "--format %1 contradicts the extension of %2",
     "--format %1 は %2 の拡張子と矛盾します"},
    {ShotMessage::TryHelp, "Try 'velnortool-shot --help' for more information.",
     "詳しくは 'velnortool-shot --help' を実行してください。"},
    {ShotMessage::NoDisplaySet, "cannot open display: DISPLAY is not set",
     "ディスプレイを開けません: DISPLAY が設定されていません"},
    {ShotMessage::CannotOpenDisplay, "cannot open display \"%1\"",
     "ディスプレイ \"%1\" を開けません"},
    {ShotMessage::CannotReadFolder, "cannot read the folder %1", "フォルダ %1 を読み取れません"},
    {ShotMessage::CannotPrintPath, "cannot print the path of %1", "%1 のパスを出力できません"},
    // The tray says the same (the translation's Tray context).
    {ShotMessage::XWaylandOnly,
     "Wayland screen capture is not available here, so shots are taken through XWayland: only "
     "X11 windows will appear.",
     "Wayland の画面を取り込めないため XWayland 経由で撮影します。"
     "写るのは X11 のウィンドウだけです。"},
    {ShotMessage::NoScreenSource, "cannot open the screen source \"%1\"",
     "画面の取り込み元 \"%1\" を開けません"},
};

// The check is given NoScreenSource, the enum's last value. A message added after it needs its row
// at the end of kTexts, and this argument must change to the new last value.
static_assert(ListsEveryMessage(kTexts, ShotMessage::NoScreenSource),
              "kTexts must list every ShotMessage in order");

}  // namespace

// Callers with no "%1" or "%2" in their text can leave args out, since the header defaults it to
// an empty list.
std::string ShotText(UserLanguage language, ShotMessage message,
                     const std::vector<std::string>& args) {
  // All lookup and filling-in of arguments happens in TableText; this function only supplies the
  // table.
  return TableText(kTexts, language, message, args);
}

}  // namespace velnor
