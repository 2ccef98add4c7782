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
        <source>保存先を指定して下さい</source>
        <translation>Please choose the folder to save to.</translation>
    </message>
    <message>
        <source>指定されたフォルダは存在しません</source>
        <translation>The chosen folder does not exist.</translation>
    </message>
    <message>
        <source>ファイル名の文字例を指定して下さい</source>
        <translation>Please enter the text for the file names.</translation>
    </message>
    <message>
        <source>このアドレスを開けるアプリケーションがありません
%1</source>
        <translation>No application can open this address:
%1</translation>
    </message>
    <message>
        <source>多重起動防止用のロックファイルを安全に使えないため起動を中止します</source>
        <translation>VelnorTOOL will not start: its single-instance lock file cannot be used safely.</translation>
    </message>
    <message>
        <source>指定されたフォルダに書き込めません</source>
        <translation>You cannot save into the chosen folder.</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>自動キャプチャーを開始する</source>
        <translation>Start automatic capture</translation>
    </message>
    <message>
        <source>全ての設定に基づき、実行を開始します</source>
        <translation>Starts capturing with all of these settings</translation>
    </message>
    <message>
        <source>画像設定</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>形式:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>画質:</source>
        <translation>Quality:</translation>
    </message>
    <message>
        <source>マウスカーソルを挿入する</source>
        <translation>Include the mouse cursor</translation>
    </message>
    <message>
        <source>スクリーンショットにマウスカーソルを描写します</source>
        <translation>Draws the mouse cursor into the screenshots</translation>
    </message>
    <message>
        <source>保存設定</source>
        <translation>Saving</translation>
    </message>
    <message>
        <source>保存先:</source>
        <translation>Save to:</translation>
    </message>
    <message>
        <source>保存先のフォルダを選択するダイアログを表示します</source>
        <translation>Opens a dialog to choose the folder for the screenshots</translation>
    </message>
    <message>
        <source>ファイル名:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>現在の日付と時間</source>
        <translation>Current date and time</translation>
    </message>
    <message>
        <source>任意の文字＋カウント</source>
        <translation>Text + counter</translation>
    </message>
    <message>
        <source>任意の文字＋現在の日付と時間</source>
        <translation>Text + current date and time</translation>
    </message>
    <message>
        <source>文字例:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>プログラム終了時にカウントを初期化しない</source>
        <translation>Keep the counter when the program ends</translation>
    </message>
    <message>
        <source>ファイル名に使用するカウントを終了後も保存し、次回からの起動以降も継続させます</source>
        <translation>Saves the counter used in file names when the program ends and carries it on at the next start</translation>
    </message>
    <message>
        <source>その他の設定</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>タイマーによる自動撮影を有効にする</source>
        <translation>Take screenshots on a timer</translation>
    </message>
    <message>
        <source>指定した秒間隔毎に自動でスクリーンショットを撮影します</source>
        <translation>Takes a screenshot automatically every given number of seconds</translation>
    </message>
    <message>
        <source>間隔:</source>
        <translation>Every:</translation>
    </message>
    <message>
        <source>秒 (1-600)</source>
        <translation>s (1-600)</translation>
    </message>
    <message>
        <source>アクティブ画面の撮影</source>
        <translation>Active window only</translation>
    </message>
    <message>
        <source>タイマー自動撮影で、アクティブ画面のみを撮影し続けます</source>
        <translation>Timer shots take only the active window</translation>
    </message>
    <message>
        <source>プログラム起動時に自動的に実行を開始する</source>
        <translation>Start capturing when the program starts</translation>
    </message>
    <message>
        <source>次回からの起動時に設定画面を表示せず実行を開始します</source>
        <translation>From the next start on, starts capturing without showing this window</translation>
    </message>
    <message>
        <source>ログイン時にプログラムを起動する</source>
        <translation>Start VelnorTOOL when I log in</translation>
    </message>
    <message>
        <source>ログイン時に本プログラムを自動で起動させます</source>
        <translation>Starts this program automatically when you log in</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>作者宛にメールを送信します</source>
        <translation>Sends a mail to the authors</translation>
    </message>
    <message>
        <source>作者が公開しているWebサイトに接続します</source>
        <translation>Opens the authors&apos; website</translation>
    </message>
</context>
</TS>
