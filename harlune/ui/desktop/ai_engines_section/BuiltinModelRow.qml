import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.EngineKit

// One model of the built-in engine's list, laid out as a kit row: the radio mark, the name with its size
// (and the recommendation), the state or the download's meter, then the fit and the buttons; below 520
// the buttons move under the text.
Item {
    id: root
    // One row's map from the panel's list.
    required property var item
    property QtObject panel: null
    readonly property real contentWidth: root.width - 40
    readonly property bool stacked: Kit.stacks(root.contentWidth, 520)
    objectName: "builtin-row-" + root.item.key
    implicitWidth: content.implicitWidth + 40
    implicitHeight: content.implicitHeight + 29

    MouseArea {
        objectName: "builtin-row-tap"
        anchors.fill: parent
        enabled: root.item.canTap
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.panel.use(root.item.key)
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
            Icon {
                objectName: "builtin-row-radio"
                Layout.rightMargin: 14
                Layout.alignment: Qt.AlignVCenter
                name: root.item.inUse ? "radio_on" : "radio_off"
                color: root.item.inUse ? Theme.green : Theme.colors.inkMuted
                size: 20
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        objectName: "builtin-row-title"
                        // Its own width while the row has room, else what is left beside the size and the pill.
                        Layout.preferredWidth: Math.min(implicitWidth, parent.width - size.implicitWidth - 8
                                                        - (best.visible ? best.implicitWidth + 8 : 0))
                        horizontalAlignment: Text.AlignLeft
                        text: root.item.title
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 14 * Theme.pt
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Muted {
                        id: size
                        objectName: "builtin-row-size"
                        mono: true
                        text: root.item.size
                        wrapMode: Text.NoWrap
                    }
                    Pill {
                        id: best
                        objectName: "builtin-row-best"
                        visible: root.item.recommended
                        label: "Best for this computer"
                        tone: "amber"
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
                Meter {
                    objectName: "builtin-row-meter"
                    visible: root.item.downloading
                    Layout.fillWidth: true
                    Layout.rightMargin: 30
                    fill: Theme.amber
                    value: root.item.fraction
                }
                Muted {
                    objectName: "builtin-row-subtitle"
                    visible: !root.item.downloading
                    Layout.fillWidth: true
                    text: root.item.subtitle
                    horizontalAlignment: Text.AlignLeft
                    maximumLineCount: 2
                }
            }
            // Keeps the room of the buttons beside the text; they are placed from the row's end below.
            Item {
                id: rowSlot
                visible: !root.stacked
                Layout.leftMargin: 12
                implicitWidth: trailing.implicitWidth
                implicitHeight: trailing.implicitHeight
            }
        }
        // Below 520 the buttons go under the text.
        Item {
            id: underSlot
            visible: root.stacked
            Layout.fillWidth: true
            implicitHeight: trailing.implicitHeight * trailing.scale
        }
    }
    Loader {
        id: trailing
        objectName: "builtin-row-trailing"
        anchors.right: parent.right
        anchors.rightMargin: 20
        y: content.y + (root.stacked ? underSlot.y : Math.max(0, (content.height - height) / 2))
        sourceComponent: trailingParts
        // Scaled down to fit when it is wider than the row.
        scale: root.stacked && implicitWidth > root.contentWidth ? root.contentWidth / implicitWidth : 1
        transformOrigin: Item.TopRight
    }
    Component {
        id: trailingParts
        Flow {
            spacing: 6
            FitPill {
                fit: root.item.fit
            }
            Btn {
                objectName: "builtin-row-download"
                visible: root.item.showDownload
                small: true
                iconName: "download"
                kind: root.item.downloadPrimary ? "primary" : "normal"
                label: root.item.downloadLabel
                press: root.item.downloadEnabled ? () => root.panel.download(root.item.key) : null
            }
            Btn {
                objectName: "builtin-row-use"
                visible: root.item.showUse
                small: true
                label: "Use"
                press: () => root.panel.use(root.item.key)
            }
            Btn {
                objectName: "builtin-row-delete"
                visible: root.item.showDelete
                small: true
                kind: "ghost"
                iconName: "delete"
                Accessible.name: "Delete " + root.item.title
                press: () => root.panel.remove(root.item.key, root)
            }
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
