import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.EnginePages

// The optional multilingual voice: a large download that switches nothing on.
Item {
    id: root
    property bool available: false
    property bool busy: false
    readonly property bool stacked: Kit.stacks(root.width, 520)
    signal download
    objectName: "optional-voice-row"
    implicitHeight: layout.implicitHeight + 24

    GridLayout {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        columns: root.stacked ? 1 : 2
        columnSpacing: 12
        rowSpacing: 10
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 5
            Text {
                Layout.fillWidth: true
                text: "Chatterbox Multilingual · optional"
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Muted {
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                text: "MIT · 23 languages, no Persian. Large experimental download. Not used until local listening and real-time tests pass; offline stays the default."
            }
        }
        Btn {
            objectName: "optional-voice-download"
            Layout.alignment: root.stacked ? Qt.AlignLeft : Qt.AlignRight
            small: true
            label: root.busy ? "Downloading…" : "Download model"
            press: root.available && !root.busy ? () => root.download() : null
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.colors.lineColor
    }
}
