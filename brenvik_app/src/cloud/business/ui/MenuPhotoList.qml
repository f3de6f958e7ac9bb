import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// The menu photos stored on the engine, each with its picture, name and status line and the buttons to read
// it again or delete it. Takes no space without photos; the owner sets `list`'s photos, actions and busy
// state, or hands in a list of its own.
ColumnLayout {
    id: root
    property string wording: "en"
    property MenuPhotoListState list: MenuPhotoListState {}
    objectName: "menu-photo-list"
    visible: root.list.shown
    spacing: 8

    Binding { target: root.list; property: "context"; value: root }
    Binding { target: root.list; property: "wording"; value: root.wording }

    Text {
        Layout.fillWidth: true
        text: root.list.texts["Your menu photos"]
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 15 * Theme.pt
        font.weight: Font.DemiBold
    }
    RowLayout {
        objectName: "menu-photos-reading"
        visible: root.list.busy
        spacing: 8
        Spinner { size: 14 }
        Muted { text: root.list.texts["Reading the menu…"]; size: 13 }
    }
    Repeater {
        model: root.list.rows
        RowLayout {
            id: row
            required property var modelData
            required property int index
            objectName: row.modelData.key
            Layout.fillWidth: true
            spacing: 12
            Item {
                implicitWidth: 48
                implicitHeight: 64
                Image {
                    id: picture
                    objectName: "menu-photo-picture"
                    anchors.fill: parent
                    source: row.modelData.picture
                    sourceSize: Qt.size(96, 128)
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    clip: true
                }
                Icon {
                    objectName: "menu-photo-document"
                    anchors.centerIn: parent
                    visible: picture.status !== Image.Ready
                    name: "description"
                    size: 36
                    color: Theme.colors.inkMuted
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "menu-photo-name"
                    Layout.fillWidth: true
                    text: row.modelData.name
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                }
                Muted {
                    objectName: "menu-photo-status"
                    Layout.fillWidth: true
                    text: row.modelData.status
                    horizontalAlignment: Text.AlignLeft
                    size: 12
                }
            }
            Btn {
                objectName: "menu-photo-read"
                small: true
                label: root.list.texts["Read again"]
                enabled: !root.list.busy
                press: function() { root.list.readAgain(row.index) }
            }
            AbstractButton {
                id: remove
                objectName: "menu-photo-delete"
                implicitWidth: 36
                implicitHeight: 36
                enabled: !root.list.busy
                onClicked: root.list.remove(row.index)
                ToolTip.visible: hovered
                ToolTip.text: root.list.texts["Delete menu photo"]
                Accessible.name: root.list.texts["Delete menu photo"]
                contentItem: Icon {
                    name: "delete"
                    size: 20
                    color: remove.enabled ? Theme.colors.inkMuted : Theme.colors.lineColor
                }
            }
        }
    }
}
