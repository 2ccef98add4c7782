<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Messages</name>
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
