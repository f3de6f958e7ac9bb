import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// "How many tables?" with one number field, "Cancel" and "OK"; the field's text goes back only on OK.
Popup {
    id: root
    property string title: ""
    signal typed(string text)
    objectName: "count-dialog"
    modal: true
    focus: true
    padding: 20
    anchors.centerIn: parent
    width: Math.min(360, parent ? parent.width - 32 : 360)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    function start(n) {
        input.text = String(n)
        root.open()
        input.forceActiveFocus()
        input.selectAll()
    }
    function accept() {
        const text = input.text
        root.close()
        root.typed(text)
    }

    background: Rectangle {
        color: Theme.colors.surface
        radius: 12
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    contentItem: ColumnLayout {
        spacing: 14
        Text {
            Layout.fillWidth: true
            text: root.title
            color: Theme.colors.ink
            font: Theme.titleFont(17)
            wrapMode: Text.Wrap
        }
        TextInputField {
            id: input
            objectName: "count-input"
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhDigitsOnly
            Accessible.name: root.title
            onAccepted: root.accept()
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            Btn {
                objectName: "count-cancel"
                label: "Cancel"
                kind: "ghost"
                press: () => root.close()
            }
            Btn {
                objectName: "count-ok"
                label: "OK"
                kind: "primary"
                press: () => root.accept()
            }
        }
    }
}
