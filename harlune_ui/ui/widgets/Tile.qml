import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// A list row; with a trailing view and less than 520 for its content, the trailing view moves under it.
Item {
    id: root
    property Component leading: null
    property string title: ""
    property string subtitle: ""
    // Lines the title may wrap to before it is cut.
    property int titleLines: 1
    // Shown under the subtitle, e.g. a line in its own colour.
    property Component below: null
    property Component trailing: null
    property var tap: null
    property bool noDivider: false
    readonly property real contentWidth: root.width - 40
    readonly property bool stacked: root.trailing !== null && Kit.stacks(root.contentWidth, 520)
    implicitWidth: content.implicitWidth + 40
    implicitHeight: content.implicitHeight + 28 + (root.noDivider ? 0 : 1)

    MouseArea {
        anchors.fill: parent
        enabled: typeof root.tap === "function"
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.tap()
    }
    ColumnLayout {
        id: content
        x: 20
        y: 14
        width: root.contentWidth
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            Loader {
                active: root.leading !== null
                visible: active
                sourceComponent: root.leading
                Layout.rightMargin: 14
                Layout.alignment: Qt.AlignVCenter
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "tile-title"
                    Layout.fillWidth: true
                    text: root.title
                    textFormat: Text.PlainText
                    // Set, so that it follows a right-to-left layout whatever the script of the title.
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    wrapMode: root.titleLines > 1 ? Text.Wrap : Text.NoWrap
                    maximumLineCount: root.titleLines
                }
                Muted {
                    Layout.fillWidth: true
                    visible: root.subtitle !== ""
                    text: root.subtitle
                    horizontalAlignment: Text.AlignLeft
                    maximumLineCount: 2
                }
                Loader {
                    Layout.fillWidth: true
                    active: root.below !== null
                    visible: active
                    sourceComponent: root.below
                }
            }
            // Always laid out, narrowed to nothing while stacked: a slot that turned visible after the row's
            // first layout stayed at the row's start when a row was made narrow and widened later.
            Item {
                id: rowSlot
                visible: root.trailing !== null
                Layout.leftMargin: root.stacked ? 0 : 12
                Layout.preferredWidth: root.stacked ? 0 : trailingLoader.implicitWidth
                implicitHeight: root.stacked ? 0 : trailingLoader.implicitHeight
            }
        }
        Item {
            id: underSlot
            visible: root.stacked
            Layout.alignment: Qt.AlignRight
            Layout.maximumWidth: root.contentWidth
            implicitWidth: Math.min(trailingLoader.implicitWidth, root.contentWidth)
            implicitHeight: trailingLoader.implicitHeight * trailingLoader.scale
        }
    }
    Loader {
        id: trailingLoader
        objectName: "tile-trailing"
        parent: root.stacked ? underSlot : rowSlot
        active: root.trailing !== null
        sourceComponent: root.trailing
        // Scaled down to fit when it is wider than the row.
        scale: root.stacked && implicitWidth > root.contentWidth ? root.contentWidth / implicitWidth : 1
        transformOrigin: Item.TopRight
        anchors.right: parent ? parent.right : undefined
    }
    Rectangle {
        visible: !root.noDivider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.colors.lineColor
    }
}
