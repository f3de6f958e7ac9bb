import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// "Your website is updated": the engine's notes after the save, closed with "Done".
Popup {
    id: root
    property var lines: []
    property var words: ({})
    signal done()
    objectName: "details-done"
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    width: Math.min(460 + 48, (parent ? parent.width : 508) - 32)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    padding: 24
    background: Rectangle {
        color: Theme.colors.surface
        radius: 12
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    contentItem: ColumnLayout {
        objectName: "details-done-box"
        spacing: 14
        Text {
            objectName: "details-done-title"
            Layout.fillWidth: true
            text: root.words.doneTitle || ""
            color: Theme.colors.ink
            font: Theme.titleFont(19)
            wrapMode: Text.Wrap
        }
        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(380, notes.implicitHeight)
            contentHeight: notes.implicitHeight
            contentWidth: width
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            ColumnLayout {
                id: notes
                width: scroller.width
                spacing: 6
                Repeater {
                    model: root.lines
                    Text {
                        required property string modelData
                        required property int index
                        objectName: "details-done-note-" + index
                        Layout.fillWidth: true
                        text: modelData
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                }
                Muted {
                    objectName: "details-done-line"
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    size: 12.5
                    text: root.words.doneLine || ""
                }
            }
        }
        Btn {
            objectName: "details-done-button"
            Layout.alignment: Qt.AlignRight
            kind: "primary"
            label: root.words.done || ""
            press: () => root.done()
        }
    }
}
