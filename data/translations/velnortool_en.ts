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
</TS>
