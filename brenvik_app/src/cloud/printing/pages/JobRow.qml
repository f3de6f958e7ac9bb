import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One of the latest print jobs: when, what and where, its error, and its state.
Item {
    id: root
    required property var job
    implicitHeight: content.implicitHeight + 16

    RowLayout {
        id: content
        x: 16
        y: 8
        width: root.width - 32
        spacing: 10
        Muted {
            objectName: root.job.key + "-time"
            Layout.alignment: Qt.AlignTop
            text: root.job.time
            size: 12.5
            mono: true
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: root.job.key + "-line"
                Layout.fillWidth: true
                text: root.job.line
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: root.job.key + "-error"
                visible: root.job.error !== ""
                Layout.fillWidth: true
                text: root.job.error
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 12 * Theme.pt
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        Pill {
            objectName: root.job.key + "-pill"
            Layout.alignment: Qt.AlignTop
            label: root.job.pill
            tone: root.job.tone
        }
    }
}
