// A stand-in for the Plasma workspace's system dialog, which only the whole
// Plasma workspace installs (some two hundred packages): with it the KDE
// portal builds its dialogs on a machine that has KWin and the portal alone.
// It offers what the portal's dialogs set and call, and never shows itself:
// the tests make no interactive requests.
import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15 as QQC2

Window {
    id: dialog
    property string iconName
    property string subtitle
    property bool acceptable: true
    property int standardButtons
    property list<QtObject> actions
    readonly property alias dialogButtonBox: buttons

    signal accept()
    signal reject()

    function present() {}

    QQC2.DialogButtonBox {
        id: buttons
        visible: false
        standardButtons: dialog.standardButtons
    }
}
