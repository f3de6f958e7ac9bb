import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.EnginePages
import Harlune.Desk.EngineKit

// One model of the list; everything it shows comes from its row, so a change elsewhere leaves it alone.
Rectangle {
    id: root
    required property var item
    readonly property string modelId: root.item.id
    readonly property string name: root.item.name
    readonly property string sizeText: root.item.sizeText
    readonly property string note: root.item.note
    readonly property string fit: root.item.fit
    readonly property bool chosen: root.item.chosen
    readonly property bool installed: root.item.installed
    readonly property bool loaded: root.item.loaded
    readonly property bool pulling: root.item.pulling
    readonly property real progress: root.item.progress
    readonly property string downloadLabel: root.item.downloadLabel
    readonly property bool canDownload: root.item.canDownload
    readonly property bool busy: root.item.busy
    readonly property string loadLabel: root.item.loadLabel
    required property int index
    property QtObject page: null
    property bool last: false
    objectName: "model-row-" + root.modelId
    implicitHeight: content.implicitHeight + 29
    color: Theme.colors.surface
    border.width: 0

    Rectangle {
        width: 1
        height: parent.height
        color: Theme.colors.lineColor
    }
    Rectangle {
        x: parent.width - 1
        width: 1
        height: parent.height
        color: Theme.colors.lineColor
    }
    RowLayout {
        id: content
        x: 20
        y: 14
        width: parent.width - 40
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Text {
                objectName: "model-title"
                Layout.fillWidth: true
                // Set, so that right-to-left mirrors it.
                horizontalAlignment: Text.AlignLeft
                text: root.name
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            RowLayout {
                spacing: 8
                Muted {
                    objectName: "model-size"
                    mono: true
                    text: root.sizeText
                }
                FitPill {
                    fit: root.fit
                }
                Pill {
                    objectName: "model-used-for-calls"
                    visible: root.chosen
                    label: "Used for calls"
                    tone: "amber"
                }
            }
            Meter {
                objectName: "model-meter"
                visible: root.pulling
                Layout.fillWidth: true
                Layout.maximumWidth: 360
                value: root.progress
                fill: Theme.amber
            }
            Muted {
                objectName: "model-note"
                visible: !root.pulling
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: root.note
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignVCenter
            spacing: 8
            Btn {
                objectName: "model-download-" + root.modelId
                visible: !root.installed
                iconName: "download"
                small: true
                label: root.downloadLabel
                enabled: root.canDownload
                press: () => root.page.download(root.modelId)
            }
            Btn {
                objectName: "model-use-" + root.modelId
                visible: root.installed && !root.chosen
                small: true
                label: "Use for calls"
                press: () => root.page.useForCalls(root.modelId)
            }
            Btn {
                objectName: "model-load-" + root.modelId
                visible: root.installed && !root.loaded
                kind: "primary"
                iconName: "play_arrow"
                small: true
                label: root.loadLabel
                enabled: !root.busy
                press: () => root.page.load(root.modelId)
            }
            Btn {
                objectName: "model-unload-" + root.modelId
                visible: root.loaded
                iconName: "stop"
                small: true
                label: "Unload"
                enabled: !root.busy
                press: () => root.page.unload(root.modelId)
            }
            Btn {
                id: remove
                objectName: "model-delete-" + root.modelId
                visible: root.installed
                kind: "ghost"
                iconName: "delete"
                small: true
                Accessible.name: "Delete " + root.name
                press: () => root.page.deleteModel(root.modelId, remove)
            }
        }
    }
    Rectangle {
        visible: !root.last
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.colors.lineColor
    }
}
