import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Drivers

// The deliveries a message can be about: the heading, the line that there are none, or one row per delivery;
// a row closes the sheet with its index.
Item {
    id: root
    objectName: "chat-about-sheet"
    property TeamChatPageState page: null
    // Given by the page host's sheet frame (or the page's own popup).
    property var hubSheet: null
    readonly property var words: root.page ? root.page.words : ({})
    readonly property var choices: root.page ? root.page.aboutChoices : []
    implicitHeight: column.implicitHeight + 24

    function choose(index) {
        if (root.hubSheet)
            root.hubSheet.close(index)
    }

    ColumnLayout {
        id: column
        y: 12
        width: root.width
        spacing: 6

        Text {
            objectName: "chat-about-heading"
            Layout.fillWidth: true
            Layout.bottomMargin: 6
            text: root.words.aboutHeading || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 16 * Theme.pt
            font.weight: Font.Bold
        }
        Muted {
            objectName: "chat-about-none"
            visible: root.choices.length === 0
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: root.words.aboutNone || ""
            size: 13.5
        }
        Repeater {
            model: root.choices
            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                objectName: row.modelData.key
                property string text: row.modelData.label
                Layout.fillWidth: true
                implicitHeight: 48
                color: rowTap.pressed ? Theme.colors.lineColor : "transparent"
                radius: 6
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    spacing: 12
                    Icon {
                        name: "receipt_long"
                        size: 20
                        color: Theme.colors.inkMuted
                    }
                    Text {
                        Layout.fillWidth: true
                        text: row.modelData.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 14 * Theme.pt
                    }
                }
                TapHandler {
                    id: rowTap
                    onTapped: root.choose(row.index)
                }
            }
        }
    }
}
