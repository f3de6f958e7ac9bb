import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One stored backup: when it was made, its kind, size and how long it is kept, and its actions.
Item {
    id: root
    property var row: ({})
    property var words: ({})
    property bool last: false
    property var download: null
    property var restore: null
    objectName: "backup-" + root.row.id
    implicitHeight: content.implicitHeight + 20

    RowLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: root.row.when
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                font.weight: Font.DemiBold
            }
            Muted {
                objectName: "backup-detail-" + root.row.id
                Layout.fillWidth: true
                text: root.row.detail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
        Spinner {
            visible: root.row.state === "running"
            size: 18
        }
        Pill {
            visible: root.row.state === "failed"
            tone: "red"
            label: root.words.failed
        }
        Btn {
            objectName: "download-" + root.row.id
            visible: root.row.state === "stored"
            kind: "ghost"
            small: true
            iconName: "download"
            enabled: root.row.downloadEnabled
            ToolTip.visible: hovered
            ToolTip.text: root.words.download
            Accessible.name: root.words.download
            press: () => root.download()
        }
        Btn {
            objectName: "restore-" + root.row.id
            visible: root.row.restoreShown
            kind: "ghost"
            small: true
            label: root.words.restore
            enabled: root.row.restoreEnabled
            press: () => root.restore()
        }
    }
    Rectangle {
        visible: !root.last
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.colors.lineColor
    }
}
