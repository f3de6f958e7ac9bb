import QtQuick
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.PhotoPick

// A dish's photo in its row: a 64 square that shows the picture or a placeholder and picks a photo when
// tapped, and Remove under it while a photo is set.
Column {
    id: root
    property DishPhotoCellModel cell: null
    width: 64
    spacing: 2

    T.AbstractButton {
        id: square
        objectName: root.cell ? root.cell.key : ""
        width: 64
        height: 64
        padding: 0
        focusPolicy: Qt.StrongFocus
        Accessible.name: root.cell ? root.cell.accessibleName : ""
        onClicked: root.cell.pick()

        background: Rectangle {
            color: Theme.colors.pageBg
            radius: 6
            border.width: square.visualFocus ? 2 : 1
            border.color: square.visualFocus ? Theme.accent.accentFocus : Theme.colors.lineColor
        }
        contentItem: Item {
            DishPhotoPicture {
                objectName: "dish-photo-picture"
                anchors.fill: parent
                anchors.margins: 1
                radius: 5
                cell: root.cell
                visible: root.cell ? root.cell.pictureShown : false
            }
            Column {
                objectName: "dish-photo-placeholder"
                anchors.centerIn: parent
                width: parent.width - 4
                spacing: 2
                visible: root.cell ? root.cell.iconName !== "" : false
                Icon {
                    objectName: "dish-photo-icon"
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: root.cell ? root.cell.iconName : ""
                    size: 20
                    color: Theme.colors.inkMuted
                }
                Text {
                    objectName: "dish-photo-caption"
                    width: parent.width
                    visible: text !== ""
                    text: root.cell ? root.cell.caption : ""
                    textFormat: Text.PlainText
                    color: Theme.colors.inkMuted
                    font.family: Theme.plex
                    font.pointSize: 10.5 * Theme.pt
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }
    }

    T.AbstractButton {
        id: remove
        objectName: "dish-photo-remove"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.cell ? root.cell.removeShown : false
        implicitWidth: Math.min(64, removeLabel.implicitWidth + 12)
        implicitHeight: Math.max(22, removeLabel.implicitHeight + 4)
        focusPolicy: Qt.StrongFocus
        Accessible.name: removeLabel.text
        onClicked: root.cell.remove()

        background: Rectangle {
            radius: 4
            color: remove.down ? Qt.rgba(Theme.colors.ink.r, Theme.colors.ink.g, Theme.colors.ink.b, 0.08) : "transparent"
            border.width: remove.visualFocus ? 2 : 0
            border.color: Theme.accent.accentFocus
        }
        contentItem: Text {
            id: removeLabel
            objectName: "dish-photo-remove-label"
            text: root.cell ? root.cell.removeText : ""
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 11 * Theme.pt
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }
}
