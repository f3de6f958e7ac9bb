import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The customer's 4-digit code: four boxes and the digit keys, left to right in every language. The keypad's
// state decides what a key does; this only lays it out.
Item {
    id: root
    property var keypad: null
    readonly property var boxes: root.keypad ? root.keypad.boxes : ["", "", "", ""]
    readonly property bool keysOn: root.keypad !== null && root.keypad.keysEnabled
    // The keys of a row share its width.
    readonly property real keyWidth: root.width / 3
    implicitHeight: column.implicitHeight
    implicitWidth: 320
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Component.onDestruction: if (root.keypad) root.keypad.hide()

    // A hardware keyboard: digits, Backspace and a paste reach the keypad's state, which decides.
    activeFocusOnTab: true
    Keys.onPressed: (event) => {
        if (!root.keypad)
            return
        if (event.matches(StandardKey.Paste)) {
            root.keypad.paste()
            event.accepted = true
        } else if (event.key === Qt.Key_Backspace) {
            root.keypad.back()
            event.accepted = true
        } else if (event.key >= Qt.Key_0 && event.key <= Qt.Key_9) {
            root.keypad.press(String(event.key - Qt.Key_0))
            event.accepted = true
        }
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 0

        Row {
            Layout.alignment: Qt.AlignHCenter
            Repeater {
                model: 4
                Item {
                    required property int index
                    width: 64
                    height: 60
                    Rectangle {
                        objectName: "code-box-" + parent.index
                        readonly property string digit: root.boxes[parent.index] || ""
                        x: 6
                        width: 52
                        height: 60
                        radius: 6
                        color: Theme.colors.surface
                        border.width: 2
                        border.color: root.keypad && root.keypad.highlighted === parent.index
                                      ? Theme.accent.accentPrimary : Theme.colors.lineColor
                        Text {
                            anchors.centerIn: parent
                            text: parent.digit
                            textFormat: Text.PlainText
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 28 * Theme.pt
                            font.weight: Font.ExtraBold
                        }
                    }
                }
            }
        }
        ProgressBar {
            objectName: "code-checking"
            visible: root.keypad !== null && root.keypad.checking
            indeterminate: true
            Layout.fillWidth: true
            Layout.topMargin: 8
        }
        Text {
            objectName: "code-message"
            visible: root.keypad !== null && root.keypad.message !== ""
            text: root.keypad ? root.keypad.message : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Layout.topMargin: 8
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        GridLayout {
            id: keys
            Layout.fillWidth: true
            Layout.topMargin: 12
            columns: 3
            columnSpacing: 0
            rowSpacing: 0
            Repeater {
                model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", "back"]
                Item {
                    id: cell
                    required property string modelData
                    Layout.preferredWidth: root.keyWidth
                    Layout.preferredHeight: 72
                    AbstractButton {
                        visible: cell.modelData !== ""
                        anchors.fill: parent
                        anchors.margins: 4
                        objectName: cell.modelData === "back" ? "keypad-back" : "keypad-" + cell.modelData
                        enabled: root.keysOn
                        focusPolicy: Qt.StrongFocus
                        Accessible.name: cell.modelData === "back" ? (root.keypad ? root.keypad.deleteLabel : "")
                                                                   : cell.modelData
                        onClicked: cell.modelData === "back" ? root.keypad.back() : root.keypad.press(cell.modelData)
                        background: Rectangle {
                            radius: 6
                            color: Theme.colors.surface
                            border.width: 1
                            border.color: Theme.colors.lineColor
                            opacity: parent.enabled ? (parent.down ? 0.8 : 1) : 0.5
                        }
                        contentItem: Item {
                            opacity: parent.enabled ? 1 : 0.5
                            Text {
                                visible: cell.modelData !== "back"
                                anchors.centerIn: parent
                                text: root.keypad && cell.modelData !== "back" && cell.modelData !== ""
                                      ? root.keypad.digitLabels[Number(cell.modelData)] : cell.modelData
                                textFormat: Text.PlainText
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 26 * Theme.pt
                                font.weight: Font.Bold
                            }
                            Icon {
                                visible: cell.modelData === "back"
                                anchors.centerIn: parent
                                name: "arrow_back"
                                size: 26
                                color: Theme.colors.ink
                            }
                        }
                    }
                }
            }
        }
    }
}
