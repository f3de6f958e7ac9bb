import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// One row of the sidebar's switches: an icon, a label and, only with an action, a small switch. Without
// an action the row shows its state and does not react.
T.AbstractButton {
    id: root
    property Component iconView: null
    property string label: ""
    property color labelColor: "#C9D6E6"
    property bool value: false
    property bool hasAction: false
    signal change(bool value)
    enabled: root.hasAction
    hoverEnabled: true
    leftPadding: 12
    topPadding: 2
    rightPadding: 4
    bottomPadding: 2
    implicitWidth: leftPadding + rightPadding + row.implicitWidth
    implicitHeight: topPadding + bottomPadding + Math.max(row.implicitHeight, 30)
    Accessible.name: root.label
    onClicked: root.change(!root.value)

    background: Rectangle {
        radius: 6
        color: root.hovered ? "#183150" : "transparent"
    }
    contentItem: RowLayout {
        id: row
        spacing: 10
        Item {
            Layout.preferredWidth: 19
            Layout.preferredHeight: 19
            Loader {
                anchors.centerIn: parent
                sourceComponent: root.iconView
            }
        }
        Text {
            objectName: root.objectName + "-label"
            Layout.fillWidth: true
            text: root.label
            color: root.labelColor
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            font.weight: root.value && !Qt.colorEqual(root.labelColor, "#C9D6E6") ? Font.DemiBold : Font.Normal
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        KitSwitch {
            objectName: root.objectName + "-switch"
            visible: root.hasAction
            drawScale: 0.7
            checkable: false
            checked: root.value
            onClicked: root.change(!root.value)
        }
    }
}
