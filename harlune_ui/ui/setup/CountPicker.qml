import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Setup

// A bottom sheet with a drag handle that picks one item's number: 1 to 12 at a tap, or more with one less /
// one more and "Done". Closing it any other way picks nothing.
Popup {
    id: root
    signal picked(int value)
    property string title: ""
    objectName: "count-picker"
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(560, parent ? parent.width : 560)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height - height : 0

    function start(title, value) {
        root.title = title
        pick.value = value
        root.open()
    }
    function finish(value) {
        root.close()
        root.picked(value)
    }

    CountPick { id: pick }

    background: Rectangle {
        color: Theme.colors.surface
        radius: 16
        border.width: 1
        border.color: Theme.colors.lineColor
        // Only the top corners are rounded.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 16
            color: parent.color
        }
    }
    contentItem: ColumnLayout {
        spacing: 14
        Rectangle {
            objectName: "sheet-handle"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 10
            implicitWidth: 40
            implicitHeight: 4
            radius: 2
            color: Theme.colors.lineColor
            DragHandler {
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                onActiveChanged: if (!active && translation.y > 40) root.close()
            }
        }
        Text {
            objectName: "pick-title"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            text: root.title
            color: Theme.colors.ink
            font: Theme.titleFont(17)
            wrapMode: Text.Wrap
        }
        Flow {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            spacing: 8
            Repeater {
                model: 12
                Btn {
                    required property int index
                    objectName: "pick-" + (index + 1)
                    label: String(index + 1)
                    small: true
                    kind: pick.value === index + 1 ? "primary" : "normal"
                    Accessible.checkable: true
                    Accessible.checked: pick.value === index + 1
                    press: () => root.finish(index + 1)
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 20
            spacing: 10
            Text {
                text: "More: "
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
            }
            Btn {
                objectName: "pick-minus"
                iconName: "remove"
                small: true
                Accessible.name: "One less"
                press: pick.canLower ? () => pick.lower() : null
            }
            Text {
                objectName: "pick-value"
                text: pick.value
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 16 * Theme.pt
                font.weight: Font.DemiBold
            }
            Btn {
                objectName: "pick-plus"
                iconName: "add"
                small: true
                Accessible.name: "One more"
                press: pick.canRaise ? () => pick.raise() : null
            }
            Item { Layout.fillWidth: true }
            Btn {
                objectName: "pick-done"
                label: "Done"
                kind: "primary"
                press: () => root.finish(pick.value)
            }
        }
    }
}
