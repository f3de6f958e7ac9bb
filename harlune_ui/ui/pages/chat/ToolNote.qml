import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Chat

// One tool call of Duz's answer: a box whose header opens its input and result. A note that is not a JSON
// object shows nothing and takes no room.
Item {
    id: root
    property alias content: note.content
    // The note's texts (ToolNoteLabels); without them the English ones.
    property var labels: undefined
    readonly property alias open: note.open
    // Only opening and closing animate the size, not the first layout of the list.
    property bool animate: false
    objectName: "chat-tool-note"
    visible: note.shown
    implicitHeight: note.shown ? box.height : 0

    ToolNoteModel { id: note }
    Binding {
        target: note
        property: "labels"
        value: root.labels
        when: root.labels !== undefined && root.labels !== null
    }

    readonly property color tint: note.kind === "used" ? Theme.colors.greenSoft
                                 : note.kind === "error" ? Theme.colors.redSoft : Theme.colors.pageBg
    readonly property color mark: note.kind === "used" ? Theme.green
                                 : note.kind === "error" ? Theme.red : Theme.colors.inkMuted

    component Block: ColumnLayout {
        id: block
        property string label: ""
        property string body: ""
        spacing: 4
        Layout.fillWidth: true
        Text {
            text: block.label
            textFormat: Text.PlainText
            font.family: Theme.plex
            font.bold: true
            font.pointSize: 11 * Theme.pt
            color: Theme.colors.inkMuted
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: blockText.implicitHeight + 16
            radius: 6
            color: Theme.colors.pageBg
            border.width: 1
            border.color: Theme.colors.lineColor
            TextEdit {
                id: blockText
                x: 8
                y: 8
                width: parent.width - 16
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.WrapAnywhere
                text: block.body
                color: Theme.colors.ink
                font.family: Theme.plexMono
                font.pointSize: 11.5 * Theme.pt
            }
        }
    }

    Rectangle {
        id: box
        // In line with Duz's bubbles: after the avatar's slot.
        x: root.LayoutMirroring.enabled ? root.width - 38 - width : 38
        width: Math.min(note.maxWidth, root.width - 38)
        height: column.implicitHeight + 16
        radius: 10
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
        clip: true
        Behavior on width {
            enabled: root.animate
            NumberAnimation { duration: Theme.reducedMotion ? 0 : 150 }
        }
        Behavior on height {
            enabled: root.animate
            NumberAnimation { duration: Theme.reducedMotion ? 0 : 150 }
        }

        ColumnLayout {
            id: column
            x: 8
            y: 8
            width: box.width - 16
            spacing: 8
            T.AbstractButton {
                id: head
                objectName: "chat-tool-note-head"
                Layout.fillWidth: true
                implicitHeight: headRow.implicitHeight
                Accessible.role: Accessible.Button
                Accessible.name: note.title
                onClicked: {
                    root.animate = true
                    note.toggle()
                }
                contentItem: RowLayout {
                    id: headRow
                    spacing: 8
                    Rectangle {
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: 24
                        implicitHeight: 24
                        radius: 12
                        color: root.tint
                        Icon {
                            objectName: "chat-tool-note-icon"
                            property string kind: note.kind
                            anchors.centerIn: parent
                            name: note.icon
                            size: 15
                            color: root.mark
                        }
                    }
                    Text {
                        objectName: "chat-tool-note-title"
                        Layout.fillWidth: true
                        text: note.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: note.titleLines
                        elide: Text.ElideRight
                        color: note.kind === "used" || note.kind === "error" ? Theme.colors.ink : Theme.colors.inkMuted
                        font.family: Theme.plex
                        font.pointSize: 12.5 * Theme.pt
                    }
                    Icon {
                        Layout.alignment: Qt.AlignTop
                        name: note.open ? "expand_less" : "expand"
                        size: 18
                        color: Theme.colors.inkMuted
                    }
                }
            }
            Block {
                objectName: "chat-tool-note-input"
                visible: note.open
                label: note.labels.input
                body: note.open ? note.input : ""
            }
            Block {
                objectName: "chat-tool-note-result"
                visible: note.open
                label: note.labels.result
                body: note.open ? note.result : ""
            }
        }
    }
}
