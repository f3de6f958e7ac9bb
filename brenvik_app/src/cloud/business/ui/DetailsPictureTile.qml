import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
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

    RowLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        Rectangle {
            id: preview
            readonly property bool logo: tile.kind === "logo"
            Layout.preferredWidth: logo ? 64 : 104
            Layout.preferredHeight: 64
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
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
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
                Layout.fillWidth: true
                text: tile.line
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: tile.failed ? Theme.colors.redInk : Theme.colors.inkMuted
                font.family: Theme.plex
                font.pointSize: 12 * Theme.pt
                wrapMode: Text.Wrap
            }
        }
        Spinner {
            visible: tile.busy
            size: 20
        }
        Icon {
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
