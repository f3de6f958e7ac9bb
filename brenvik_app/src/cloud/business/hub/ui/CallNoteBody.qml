import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The note of a call passed to this person: its title, the note as text that can be selected and copied,
// and "OK", which closes the dialog.
Item {
    id: root
    // Set by the hub's dialog frame.
    property var hubPage: null
    property var pages: null
    property string title: ""
    // {note, ok}: the note (or the line for an empty one) and the button, in the page's wording.
    property var texts: ({})
    objectName: "call-note"
    implicitWidth: 440
    implicitHeight: column.implicitHeight + 40

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: root.width - 40
        spacing: 14
        Text {
            objectName: "call-note-title"
            Layout.fillWidth: true
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 17 * Theme.pt
            font.weight: Font.DemiBold
        }
        TextEdit {
            objectName: "call-note-text"
            Layout.fillWidth: true
            text: root.texts.note || ""
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            horizontalAlignment: TextEdit.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
        }
        Btn {
            objectName: "call-note-ok"
            Layout.alignment: Qt.AlignRight
            label: root.texts.ok || "OK"
            kind: "primary"
            press: () => { if (root.hubPage) root.hubPage.close() }
        }
    }
}
