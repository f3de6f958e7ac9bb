import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One connector: its initials, name and sentence, then "Added" or its connect button.
Panel {
    id: root
    // {id, name, logo, description, added, button, offered, busy}
    property var card: ({})
    property string addedLabel: ""
    property var connect: null
    objectName: "connector-" + (root.card.id ?? "")
    hInset: 16
    vInset: 14

    ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            LogoBox {
                Text {
                    objectName: "connector-logo"
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: root.card.logo ?? ""
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                    font.weight: Font.Bold
                }
            }
            Text {
                objectName: "connector-name"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                text: root.card.name ?? ""
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        Muted {
            objectName: "connector-description"
            Layout.fillWidth: true
            Layout.topMargin: 8
            horizontalAlignment: Text.AlignLeft
            text: root.card.description ?? ""
        }
        Item {
            Layout.fillWidth: true
            Layout.topMargin: 12
            implicitHeight: Math.max(added.implicitHeight, button.implicitHeight)
            Pill {
                id: added
                objectName: "connector-added"
                anchors.left: parent.left
                visible: root.card.added === true
                tone: "green"
                label: root.addedLabel
            }
            Btn {
                id: button
                objectName: "connector-button"
                anchors.left: parent.left
                visible: root.card.added !== true
                small: true
                kind: "primary"
                label: root.card.button ?? ""
                press: root.card.offered === true && root.card.busy !== true ? root.connect : null
            }
        }
    }
}
