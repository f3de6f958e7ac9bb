import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One model of the page: name and pills, its lines and the buttons of its state. Texts come ready-made from
// the page model's row.
Item {
    id: root
    required property var row
    required property var pageModel
    implicitHeight: content.implicitHeight + 28 + (root.row.last ? 0 : 1)

    RowLayout {
        id: content
        x: 20
        y: 14
        width: root.width - 40
        spacing: 14
        LogoBox {
            Layout.alignment: Qt.AlignTop
            icon: root.row.readsPictures ? "camera" : "menu"
            highlighted: root.row.readsPictures
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    text: root.row.name
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    font.weight: Font.DemiBold
                }
                Pill { objectName: root.row.key + "-pill"; label: root.row.pillLabel; tone: root.row.pillTone }
                Pill { visible: root.row.readsPictures; label: "Reads receipts"; tone: "amber" }
            }
            Text {
                objectName: root.row.key + "-note"
                Layout.fillWidth: true
                text: root.row.note
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                wrapMode: Text.Wrap
            }
            Muted { Layout.fillWidth: true; objectName: root.row.key + "-size"; text: root.row.sizeLine; size: 12.5 }
            Text {
                objectName: root.row.key + "-memory"
                visible: root.row.memoryWarning !== ""
                Layout.fillWidth: true
                text: root.row.memoryWarning
                color: Theme.colors.amberInk
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
                wrapMode: Text.Wrap
            }
            Meter { visible: root.row.downloading; Layout.fillWidth: true; value: root.row.progress }
            Muted {
                objectName: root.row.key + "-progress"
                visible: root.row.downloading
                text: root.row.progressText
                size: 11.5
                mono: true
            }
            Text {
                objectName: "model-space-" + root.row.id
                visible: root.row.spaceText !== ""
                Layout.fillWidth: true
                text: root.row.spaceText
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                wrapMode: Text.Wrap
            }
            Text {
                objectName: root.row.key + "-error"
                visible: root.row.errorText !== ""
                Layout.fillWidth: true
                text: root.row.errorText
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
                wrapMode: Text.Wrap
            }
            Flow {
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 8
                Repeater {
                    model: root.row.buttons
                    delegate: Loader {
                        id: slot
                        required property var modelData
                        readonly property var act: slot.modelData.enabled
                                                   ? (() => root.pageModel.press(slot.modelData.key)) : null
                        sourceComponent: slot.modelData.action === "download" ? downloadButton : plainButton
                        Component {
                            id: downloadButton
                            ModelDownloadButton {
                                objectName: slot.modelData.key
                                label: slot.modelData.label
                                iconName: slot.modelData.icon
                                press: slot.act
                            }
                        }
                        Component {
                            id: plainButton
                            Btn {
                                objectName: slot.modelData.key
                                small: true
                                label: slot.modelData.label
                                iconName: slot.modelData.icon
                                kind: slot.modelData.kind
                                press: slot.act
                            }
                        }
                    }
                }
            }
        }
    }
    Rectangle {
        visible: !root.row.last
        anchors.bottom: parent.bottom
        x: 20
        width: root.width - 40
        height: 1
        color: Theme.colors.lineColor
    }
}
