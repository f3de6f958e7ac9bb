import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// A status tile: an icon badge with an arrow, the title in bold 15 and the value in muted 12.5, at least
// 120 high, with a line-colour border. While busy a grey bar stands in for the value. Tapping it, or Space
// or Enter while it has focus, runs `press`.
T.AbstractButton {
    id: root
    property string iconName: ""
    property string title: ""
    property string value: ""
    property bool busy: false
    property string busyLabel: ""
    property var press: null
    focusPolicy: Qt.StrongFocus
    implicitHeight: Math.max(120, column.implicitHeight + 2 * 16)
    Accessible.role: Accessible.Button
    Accessible.name: root.busy ? root.busyLabel : root.title + ". " + root.value
    onClicked: if (typeof root.press === "function") root.press()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    background: Rectangle {
        color: root.down ? Theme.alpha(Theme.colors.lineColor, 0.35) : Theme.colors.surface
        radius: 10
        border.width: root.activeFocus ? 2 : 1
        border.color: root.activeFocus ? Theme.accent.accentFocus : Theme.colors.lineColor
    }
    contentItem: Item {
        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 16
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                Rectangle {
                    implicitWidth: 34
                    implicitHeight: 34
                    radius: 8
                    color: Theme.colors.amberSoft
                    Icon {
                        objectName: root.objectName + "-icon"
                        anchors.centerIn: parent
                        name: root.iconName
                        size: 20
                        color: Theme.colors.amberInk
                    }
                }
                Item { Layout.fillWidth: true }
                Icon {
                    name: "arrow_forward"
                    size: 16
                    color: Theme.colors.inkMuted
                    // Points to the end of the line in right-to-left text too.
                    rotation: root.LayoutMirroring.enabled ? 180 : 0
                }
            }
            Text {
                objectName: root.objectName + "-title"
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 15 * Theme.pt
                font.weight: Font.Bold
            }
            Muted {
                objectName: root.objectName + "-value"
                visible: !root.busy
                Layout.fillWidth: true
                text: root.value
                size: 12.5
                maximumLineCount: 3
                horizontalAlignment: Text.AlignLeft
            }
            Rectangle {
                objectName: root.objectName + "-loading"
                visible: root.busy
                Layout.preferredWidth: Math.min(140, column.width)
                implicitHeight: 10
                radius: 5
                color: Theme.alpha(Theme.grey, 0.35)
                Accessible.role: Accessible.ProgressBar
                Accessible.name: root.busyLabel
            }
        }
    }
}
