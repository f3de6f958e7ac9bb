import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.OrderContact

// One message of the thread: its sender in bold, its body, and a swap proposal's items, new total and
// difference with the label or button that goes with it. The rows come from the page state's model.
Panel {
    id: root
    required property string key
    required property string sender
    required property string body
    required property var itemLines
    required property string totalLine
    required property bool acceptedShown
    required property bool acceptShown
    required property string acceptLabel
    required property string acceptKey
    required property bool acceptEnabled
    required property var messageId
    property OrderContactPageState page: null
    property var words: ({})
    objectName: root.key
    hInset: 16
    vInset: 12

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }

    ColumnLayout {
        spacing: 4
        Line {
            objectName: root.key + "-sender"
            text: root.sender
            font.weight: Font.Bold
        }
        Line {
            objectName: root.key + "-body"
            text: root.body
        }
        Repeater {
            model: root.itemLines
            delegate: Line {
                required property string modelData
                required property int index
                objectName: root.key + "-item-" + index
                text: modelData
            }
        }
        Line {
            objectName: root.key + "-total"
            visible: root.totalLine !== ""
            text: root.totalLine
            font.weight: Font.DemiBold
        }
        Line {
            objectName: root.key + "-accepted"
            visible: root.acceptedShown
            text: root.words.accepted || ""
            color: Theme.colors.inkMuted
        }
        Btn {
            objectName: root.acceptKey
            visible: root.acceptShown
            kind: "ghost"
            small: true
            label: root.acceptLabel
            press: root.acceptEnabled && root.page ? () => root.page.accept(root.messageId) : null
        }
    }
}
