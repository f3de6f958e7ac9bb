import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The page "AI on this device": lays out what LocalAiPageModel says; failures float in its snack bar.
SnackHost {
    id: root
    required property var pageModel
    readonly property bool wantDelete: root.pageModel.deleteOpen
    LayoutMirroring.enabled: root.pageModel.rtl
    LayoutMirroring.childrenInherit: true
    Component.onCompleted: root.pageModel.open()
    Component.onDestruction: if (root.pageModel) root.pageModel.close()
    onWantDeleteChanged: root.wantDelete ? deleteDialog.open() : deleteDialog.close()

    Connections {
        target: root.pageModel
        function onErrorShown(text) { root.show(text) }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 16
            PageHead {
                Layout.fillWidth: true
                title: root.pageModel.title
                subtitle: root.pageModel.subtitle
            }
            Item {
                objectName: "local-ai-loading"
                visible: !root.pageModel.ready
                Layout.fillWidth: true
                Layout.preferredHeight: 288
                Accessible.name: "Loading"
                Column {
                    id: blocks
                    width: parent.width
                    spacing: 14
                    Repeater {
                        model: 4
                        Rectangle {
                            required property int index
                            width: blocks.width * (index % 2 ? 0.7 : 1)
                            height: 58
                            radius: 8
                            color: Theme.colors.lineColor
                        }
                    }
                    SequentialAnimation on opacity {
                        running: !root.pageModel.ready
                        loops: Animation.Infinite
                        NumberAnimation { from: 1; to: 0.45; duration: 700 }
                        NumberAnimation { from: 0.45; to: 1; duration: 700 }
                    }
                }
            }
            Panel {
                objectName: "local-ai-unsupported"
                visible: root.pageModel.ready && !root.pageModel.supported
                Layout.fillWidth: true
                EmptyState {
                    icon: "stop"
                    title: "Not available here"
                    text: root.pageModel.unsupportedText
                }
            }
            Panel {
                visible: root.pageModel.ready && root.pageModel.supported
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 6
                    SwitchRow {
                        objectName: "local-ai-prefer"
                        Layout.fillWidth: true
                        label: "Use the AI on this device when possible"
                        value: root.pageModel.preferOnDevice
                        change: value => root.pageModel.setPrefer(value)
                    }
                    Muted { objectName: "local-ai-prefer-note"; Layout.fillWidth: true; text: root.pageModel.preferNote; size: 12.5 }
                }
            }
            Section {
                objectName: "local-ai-models"
                visible: root.pageModel.ready && root.pageModel.supported
                Layout.fillWidth: true
                title: "Models"
                trailing: Component {
                    Muted { objectName: "local-ai-free"; text: root.pageModel.freeText }
                }
                Repeater {
                    model: root.pageModel.rows
                    delegate: ModelRow {
                        required property var modelData
                        objectName: modelData.key
                        width: parent ? parent.width : 0
                        row: modelData
                        pageModel: root.pageModel
                    }
                }
            }
            Panel {
                visible: root.pageModel.ready && root.pageModel.supported
                Layout.fillWidth: true
                RowLayout {
                    spacing: 10
                    Icon { name: "sparkle"; size: 18; Layout.alignment: Qt.AlignTop }
                    Muted { objectName: "local-ai-memory-note"; Layout.fillWidth: true; text: root.pageModel.memoryNote; size: 12.5 }
                }
            }
        }
    }

    Popup {
        id: deleteDialog
        objectName: "local-ai-delete-dialog"
        modal: true
        anchors.centerIn: parent
        width: Math.min(420, root.width - 32)
        padding: 20
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: root.pageModel.dismissDelete()
        background: Rectangle { radius: 10; color: Theme.colors.surface; border.color: Theme.colors.lineColor }
        contentItem: ColumnLayout {
            spacing: 12
            Text {
                objectName: "local-ai-delete-title"
                Layout.fillWidth: true
                text: root.pageModel.deleteTitle
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 16 * Theme.pt
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Muted { objectName: "local-ai-delete-text"; Layout.fillWidth: true; text: root.pageModel.deleteText; size: 13 }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                Btn { objectName: "local-ai-delete-cancel"; label: "Cancel"; press: () => deleteDialog.close() }
                Btn { objectName: "local-ai-delete-confirm"; label: "Delete"; kind: "primary"; press: () => root.pageModel.confirmDelete() }
            }
        }
    }
}
