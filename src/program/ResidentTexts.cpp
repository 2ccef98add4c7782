/*
 * Holds every text resident mode shows, in English and Japanese, in one constant table that
 * ResidentTextOf reads. Each row pairs a ResidentText with its English and its Japanese text. The
 * rows must follow the enum's order, and a compile-time check enforces this. VELNOR_COMMAND_NAME
 * sits between adjacent string literals, so the compiler joins it into each text, and both
 * languages name the same command. Both columns keep the same "%1" placeholders, so one argument
 * list serves either language.
 */
#include "program/ResidentTexts.h"

#include "common/CommandName.h"

namespace velnor {

namespace {

// In the order of ResidentText (checked below).
constexpr TextPair<ResidentText> kTexts[] = {
    {ResidentText::MenuSettings, "&Settings", "設定(&S)"},
    {ResidentText::MenuCapture, "&Capture", "キャプチャー(&C)"},
    {ResidentText::MenuCursor, "Include &mouse cursor", "マウスカーソル挿入(&M)"},
    {ResidentText::MenuIntervalShots, "&Timer shots", "タイマー自動撮影(&T)"},
    {ResidentText::MenuExit, "E&xit", "終了(&X)"},
    {ResidentText::PlainToolTip, "VelnorTOOL", "VelnorTOOL"},
    {ResidentText::TwoKeys, "%1 and %2", "%1 と %2"},
    {ResidentText::KeysTakenToolTip,
     "VelnorTOOL\n"
     "Another program holds the %1 key.\n"
     "You can bind " VELNOR_COMMAND_NAME " --capture to a shortcut instead.",
     "VelnorTOOL\n"
     "%1 キーは他のプログラムが使用中です。\n"
     "代わりに " VELNOR_COMMAND_NAME " --capture をショートカットに割り当てられます。"},
    {ResidentText::KeysTakenMessage,
     "Another program holds the %1 key, so pressing it takes no screenshot.\n"
     "It works again as soon as the key is free. You can also bind " VELNOR_COMMAND_NAME
     " --capture to a desktop shortcut.",
     "%1 キーは他のプログラムが使用しているため、押しても撮影しません。\n"
     "キーが空くと自動的に使えるようになります。"
     "代わりにデスクトップのショートカットに " VELNOR_COMMAND_NAME " --capture "
     "を割り当てることもできます。"},
    {ResidentText::PrintKeptBySystemToolTip,
     "VelnorTOOL\n"
     "Windows keeps the Print key for its own screen capture.\n"
     "Settings > Accessibility > Keyboard",
     "VelnorTOOL\n"
     "Print キーは Windows の画面キャプチャが使用中です。\n"
     "設定 > アクセシビリティ > キーボード"},
    {ResidentText::PrintKeptBySystemMessage,
     "Windows opens its own screen capture with the Print key, so pressing it takes no "
     "screenshot. Turn off \"Use the Print screen key to open screen capture\" in Settings > "
     "Accessibility > Keyboard; the key then works again.",
     "Windows が Print キーで自身の画面キャプチャを開く設定のため、押しても撮影しません。"
     "設定 > アクセシビリティ > キーボード の「Print Screen キーを使用して画面キャプチャを開く」"
     "をオフにすると使えるようになります。"},
    {ResidentText::OnlyX11Windows,
     "Wayland screen capture is not available here, so shots are taken through XWayland: only "
     "X11 windows will appear.",
     "Wayland の画面を取り込めないため XWayland 経由で撮影します。"
     "写るのは X11 のウィンドウだけです。"},
    {ResidentText::KeysOnSway,
     "Under Wayland the Print Screen key does not reach VelnorTOOL. To take shots with a key, add "
     "bindsym Print exec velnortool --capture to sway's configuration file.",
     "Wayland では Print Screen キーが VelnorTOOL に届きません。キーで撮影するには sway "
     "の設定ファイルに bindsym Print exec velnortool --capture を追加してください。"},
    {ResidentText::KeysOnGnome,
     "Under Wayland the Print Screen key does not reach VelnorTOOL. To take shots with a key, add "
     "a shortcut that runs velnortool --capture in Settings > Keyboard > View and Customize "
     "Shortcuts > Custom Shortcuts.",
     "Wayland では Print Screen キーが VelnorTOOL に届きません。キーで撮影するには「設定」の"
     "「キーボード」>「ショートカットの表示とカスタマイズ」>「カスタムショートカット」で "
     "velnortool --capture を実行するショートカットを追加してください。"},
    {ResidentText::KeysOnKde,
     "Under Wayland the Print Screen key does not reach VelnorTOOL. To take shots with a key, add "
     "a shortcut that runs velnortool --capture in System Settings > Shortcuts > Custom Shortcuts "
     "(Plasma 5) or System Settings > Keyboard > Shortcuts > Add New > Command or Script (Plasma "
     "6).",
     "Wayland では Print Screen キーが VelnorTOOL に届きません。キーで撮影するには"
     "「システム設定」の「ショートカット」>「カスタムショートカット」(Plasma 5) または"
     "「キーボード」>「ショートカット」>「新規追加」>「コマンドまたはスクリプト」(Plasma 6) で "
     "velnortool --capture を実行するショートカットを追加してください。"},
    {ResidentText::KeysOnOtherDesktop,
     "Under Wayland the Print Screen key does not reach VelnorTOOL. To take shots with a key, "
     "bind velnortool --capture to a key in the desktop's keyboard shortcut settings.",
     "Wayland では Print Screen キーが VelnorTOOL に届きません。キーで撮影するには"
     "デスクトップのキーボードショートカットの設定で velnortool --capture "
     "をキーに割り当ててください。"},
    {ResidentText::ShortcutWholeScreen, "Take a shot of the whole screen", "画面全体を撮影"},
    {ResidentText::ShortcutActiveWindow, "Take a shot of the active window",
     "アクティブウィンドウを撮影"},
    {ResidentText::CountNotStored,
     "The shot number could not be saved in %1. Shots go on, and numbered shots never replace "
     "a file: numbers already used are skipped.",
     "撮影番号を保存できませんでした: %1。撮影は続けます。番号付きの撮影は既存のファイルを"
     "上書きせず、使用済みの番号は飛ばします。"},
    {ResidentText::SettingsReadOnly,
     "The settings file %1 is read-only, so the settings were not saved.",
     "設定ファイル %1 は読み取り専用のため、設定を保存しませんでした。"},
    {ResidentText::SettingsNowUtf8,
     "The settings file %1 was saved in UTF-8 instead of Shift-JIS: a setting holds a character "
     "that Shift-JIS cannot hold. Programs that read the file as Shift-JIS show its Japanese "
     "texts wrongly.",
     "設定に Shift-JIS で表せない文字があるため、設定ファイル %1 を Shift-JIS ではなく UTF-8 "
     "で保存しました。Shift-JIS として読むプログラムでは日本語が正しく表示されません。"},
    {ResidentText::CommandPipeTaken,
     "Another program holds the pipe %1, so commands such as VelnorTOOL.exe --capture cannot "
     "reach VelnorTOOL. It is tried again every 10 seconds; the commands work as soon as the pipe "
     "is free.",
     "別のプログラムがパイプ %1 を使っているため、VelnorTOOL.exe --capture などのコマンドが "
     "VelnorTOOL に届きません。10 "
     "秒ごとに再試行し、パイプが空けばコマンドが使えるようになります。"},
};
// The check is given the last enumerator. Appending a ResidentText therefore means appending its
// row at the end of kTexts and naming the new last enumerator here. A row that is missing or out
// of order stops the build instead of showing the wrong text in the tray.
static_assert(ListsEveryMessage(kTexts, ResidentText::CommandPipeTaken),
              "kTexts lists every ResidentText in order");

}  // namespace

// Callers pass the language the tray speaks and, for the texts that carry placeholders, the words
// for "%1" and "%2". For example, TwoKeys with {"Print", "Alt+Print"} in English stands for "Print
// and Alt+Print". That result can then fill "%1" of KeysTakenToolTip.
std::string ResidentTextOf(UserLanguage language, ResidentText text,
                           const std::vector<std::string>& args) {
  // The lookup and the filling of the placeholders are left to TableText, the same helper other
  // text tables can use. The result is returned by value, so each call gives a new string and the
  // constant table stays untouched.
  return TableText(kTexts, language, text, args);
}

}  // namespace velnor
