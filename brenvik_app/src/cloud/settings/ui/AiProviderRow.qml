import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One offered AI provider: its radio mark, its name, a spinner while it is being saved and the pill on the
// service's own pick. Tappable only when the page says so (enabled).
Item {
    id: root
    // "code", "name", "selected", "saving", "pill", "tappable".
    property var row: ({})
    property string choiceLabel: ""
    signal chosen()
    objectName: "ai-" + root.row.code
    enabled: root.row.tappable === true
    implicitHeight: flow.implicitHeight + 28

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.colors.lineColor
    }
    Flow {
        id: flow
        x: 20
        y: 14
        width: root.width - 40
        spacing: 12
        Icon {
            objectName: "ai-radio-" + root.row.code
            name: root.row.selected ? "radio_on" : "radio_off"
            size: 20
            color: root.row.selected ? "#F2A93B" : Theme.colors.inkMuted
        }
        Text {
            text: root.row.name === undefined ? "" : root.row.name
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 15 * Theme.pt
            font.weight: Font.DemiBold
        }
        Spinner {
            objectName: "ai-saving-" + root.row.code
            visible: root.row.saving === true
            size: 16
        }
        Pill {
            objectName: "ai-choice-" + root.row.code
            visible: root.row.pill === true
            tone: "amber"
            label: root.choiceLabel
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.chosen()
    }
}
