<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>FolderPicker</name>
    <message>
        <source>フォルダの参照</source>
        <translation>Browse for Folder</translation>
    </message>
    <message>
        <source>保存先のフォルダを指定して下さい。</source>
        <translation>Choose the folder to save the screenshots in.</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>不明なエラーが検出されたため一旦プログラムを終了します
次回もこのメッセージが表示された場合、INIファイルを見直すか一度削除して下さい
それでも改善されない場合、製作者にメールで通告して下さい</source>
        <translation>An unknown error occurred, so the program will end now.
If this message appears again next time, check the INI file or delete it.
If that does not help, please tell the authors by mail.</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>既にVelnoreTOOLが起動されています</source>
        <translation>VelnorTOOL is already running.</translation>
    </message>
    <message>
        <source>多重起動防止用のロックファイルを安全に使えないため起動を中止します</source>
        <translation>VelnorTOOL will not start: its single-instance lock file cannot be used safely.</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>ja</source>
        <comment>the language of this translation</comment>
        <translation>en</translation>
    </message>
</context>
<context>
    <name>Tray</name>
    <message>
        <source>設定(&amp;S)</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>キャプチャー(&amp;C)</source>
        <translation>&amp;Capture</translation>
    </message>
    <message>
        <source>マウスカーソル挿入(&amp;M)</source>
        <translation>Include &amp;mouse cursor</translation>
    </message>
    <message>
        <source>タイマー自動撮影(&amp;T)</source>
        <translation>&amp;Timer shots</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>%1 と %2</source>
        <translation>%1 and %2</translation>
    </message>
    <message>
        <source>VelnorTOOL
%1 キーは他のプログラムが使用中です。
代わりに velnortool --capture をショートカットに割り当てられます。</source>
        <translation>VelnorTOOL
Another program holds the %1 key.
You can bind velnortool --capture to a shortcut instead.</translation>
    </message>
    <message>
        <source>%1 キーは他のプログラムが使用しているため、押しても撮影しません。
キーが空くと自動的に使えるようになります。代わりにデスクトップのショートカットに velnortool --capture を割り当てることもできます。</source>
        <translation>Another program holds the %1 key, so pressing it takes no screenshot.
It works again as soon as the key is free. You can also bind velnortool --capture to a desktop shortcut.</translation>
    </message>
    <message>
        <source>Wayland の画面を取り込めないため XWayland 経由で撮影します。写るのは X11 のウィンドウだけです。</source>
        <translation>Wayland screen capture is not available here, so shots are taken through XWayland: only X11 windows will appear.</translation>
    </message>
    <message>
        <source>Wayland では Print Screen キーが VelnorTOOL に届きません。キーで撮影するには sway の設定ファイルに bindsym Print exec velnortool --capture を追加してください。</source>
        <translation>Under Wayland the Print Screen key does not reach VelnorTOOL. To take shots with a key, add bindsym Print exec velnortool --capture to sway&apos;s configuration file.</translation>
    </message>
    <message>
        <source>Wayland では Print Screen キーが VelnorTOOL に届きません。キーで撮影するには「設定」の「キーボード」&gt;「ショートカットの表示とカスタマイズ」&gt;「カスタムショートカット」で velnortool --capture を実行するショートカットを追加してください。</source>
        <translation>Under Wayland the Print Screen key does not reach VelnorTOOL. To take shots with a key, add a shortcut that runs velnortool --capture in Settings &gt; Keyboard &gt; View and Customize Shortcuts &gt; Custom Shortcuts.</translation>
    </message>
    <message>
        <source>Wayland では Print Screen キーが VelnorTOOL に届きません。キーで撮影するには「システム設定」の「ショートカット」&gt;「カスタムショートカット」(Plasma 5) または「キーボード」&gt;「ショートカット」&gt;「新規追加」&gt;「コマンドまたはスクリプト」(Plasma 6) で velnortool --capture を実行するショートカットを追加してください。</source>
        <translation>Under Wayland the Print Screen key does not reach VelnorTOOL. To take shots with a key, add a shortcut that runs velnortool --capture in System Settings &gt; Shortcuts &gt; Custom Shortcuts (Plasma 5) or System Settings &gt; Keyboard &gt; Shortcuts &gt; Add New &gt; Command or Script (Plasma 6).</translation>
    </message>
    <message>
        <source>Wayland では Print Screen キーが VelnorTOOL に届きません。キーで撮影するにはデスクトップのキーボードショートカットの設定で velnortool --capture をキーに割り当ててください。</source>
        <translation>Under Wayland the Print Screen key does not reach VelnorTOOL. To take shots with a key, bind velnortool --capture to a key in the desktop&apos;s keyboard shortcut settings.</translation>
    </message>
</context>
</TS>
