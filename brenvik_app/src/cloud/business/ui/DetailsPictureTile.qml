import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// The logo or cover tile: the preview, the label with its line, and a progress circle while sending.
Rectangle {
    id: root
    property alias label: tile.label
    property alias kind: tile.kind
    property alias current: tile.current
    property alias pictureBase: tile.pictureBase
    property alias engine: tile.engine
    property alias wording: tile.wording
    readonly property alias tileState: tile
    objectName: "picture-" + tile.kind
    implicitHeight: 88
    radius: 12
    color: Theme.colors.surface
    border.width: 1
    border.color: Theme.colors.lineColor

    PictureTileState {
        id: tile
        context: root
    }

    // Anchors rather than a layout: the line wraps to the width between the preview and the arrow. A row
    // layout filling the tile re-laid itself out in a loop as the wrapped line changed its height.
    Rectangle {
        id: preview
        readonly property bool logo: tile.kind === "logo"
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: logo ? 64 : 104
        height: 64
        radius: logo ? 32 : 10
        color: Theme.colors.pageBg
        clip: true
        Image {
            id: picture
            objectName: root.objectName + "-image"
            anchors.fill: parent
            source: tile.source
            fillMode: Image.PreserveAspectCrop
            visible: status === Image.Ready
        }
        Icon {
            anchors.centerIn: parent
            visible: picture.status !== Image.Ready
            name: tile.source !== "" ? "image_not_supported_outline" : tile.icon
            color: Theme.colors.inkMuted
            size: 26
        }
    }
    Column {
        id: texts
        anchors.left: preview.right
        anchors.leftMargin: 12
        anchors.right: end.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            width: texts.width
            text: tile.label
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.bold: true
            font.pointSize: 13.5 * Theme.pt
        }
        Text {
            objectName: root.objectName + "-line"
            width: texts.width
            text: tile.line
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: tile.failed ? Theme.colors.redInk : Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 12 * Theme.pt
            wrapMode: Text.Wrap
        }
    }
    Item {
        id: end
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        Spinner {
            anchors.centerIn: parent
            visible: tile.busy
            size: 20
        }
        Icon {
            anchors.centerIn: parent
            visible: !tile.busy
            name: root.LayoutMirroring.enabled ? "arrow_back" : "arrow_forward"
            color: Theme.colors.inkMuted
            size: 20
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: !tile.busy
        onClicked: tile.tap()
    }
}
