import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One connected assistant: its name and side, when it was connected and last used, and its two actions.
Panel {
    id: root
    // {id, title, dates}
    property var card: ({})
    property string accessLabel: ""
    property string disconnectLabel: ""
    property bool actionsEnabled: true
    property var access: null
    property var disconnect: null
    objectName: "connection-" + root.card.id

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 6
        Text {
            objectName: "connection-title-" + root.card.id
            Layout.fillWidth: true
            text: root.card.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
            font.weight: Font.DemiBold
        }
        Muted {
            objectName: "connection-dates-" + root.card.id
            Layout.fillWidth: true
            text: root.card.dates
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Btn {
                objectName: "connection-access-" + root.card.id
                kind: "ghost"
                small: true
                label: root.accessLabel
                enabled: root.actionsEnabled
                press: () => root.access()
            }
            Btn {
                objectName: "connection-disconnect-" + root.card.id
                kind: "ghost"
                small: true
                label: root.disconnectLabel
                enabled: root.actionsEnabled
                press: () => root.disconnect()
            }
        }
    }
}
