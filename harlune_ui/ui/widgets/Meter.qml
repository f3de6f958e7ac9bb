import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// A progress bar 6 high; the value is clamped to 0..1.
Rectangle {
    id: root
    property real value: 0
    property color fill: Theme.blue
    readonly property real shown: Kit.clamp(root.value)
    implicitHeight: 6
    implicitWidth: 120
    radius: 6
    color: Theme.colors.pageBg
    Rectangle {
        objectName: "meter-fill"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: parent.width * root.shown
        radius: 6
        color: root.fill
        visible: root.shown > 0
    }
}
