import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Setup

// A question put off for later, with "Set now" to ask it again.
Rectangle {
    id: root
    property SetupStepsModel steps: null
    property var row: ({})
    objectName: root.row.rowKey
    implicitHeight: content.implicitHeight + 20
    radius: 10
    color: "transparent"
    border.width: 1
    border.color: Theme.colors.lineColor
    RowLayout {
        id: content
        x: 12
        y: 10
        width: root.width - 24
        spacing: 10
        Icon {
            name: "clock"
            size: 18
            color: Theme.colors.inkMuted
        }
        Text {
            objectName: "later-text"
            Layout.fillWidth: true
            text: root.row.text
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
            wrapMode: Text.Wrap
        }
        Btn {
            objectName: root.row.nowKey
            label: "Set now"
            kind: "ghost"
            small: true
            press: () => root.steps.setNow(root.row.questions)
        }
    }
}
