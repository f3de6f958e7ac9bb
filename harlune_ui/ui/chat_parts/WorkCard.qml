import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.ChatParts

// The plan and the helper agents while the assistant works; drawn only when there is something to show.
Item {
    id: root
    property alias steps: model.steps
    property alias helpers: model.helpers
    property alias running: model.running
    property alias planHeading: model.planHeading
    property alias helpersHeading: model.helpersHeading
    visible: model.shown
    implicitWidth: box.implicitWidth + 40
    implicitHeight: model.shown ? box.implicitHeight + 8 : 0

    WorkCardModel { id: model }

    Rectangle {
        id: box
        x: 20
        width: root.width - 40
        implicitWidth: column.implicitWidth + 24
        implicitHeight: column.implicitHeight + 24
        height: implicitHeight
        color: Theme.colors.pageBg
        radius: 10
        border.width: 1
        border.color: Theme.colors.lineColor

        ColumnLayout {
            id: column
            x: 12
            y: 12
            width: box.width - 24
            spacing: 0
            Eyebrow {
                visible: model.stepLines.length > 0
                text: model.planHeading
                Layout.bottomMargin: 6
            }
            Repeater {
                model: model.stepLines
                RowLayout {
                    required property var modelData
                    objectName: "work-step"
                    Layout.fillWidth: true
                    Layout.bottomMargin: 3
                    spacing: 8
                    Icon {
                        name: modelData.icon
                        size: 15
                        color: modelData.done ? Theme.green : modelData.status === "doing" ? Theme.amber : Theme.colors.inkMuted
                    }
                    Text {
                        Layout.fillWidth: true
                        text: modelData.text
                        color: modelData.done ? Theme.colors.inkMuted : Theme.colors.ink
                        font.strikeout: modelData.done
                        font.family: Theme.plex
                        font.pointSize: 13 * Theme.pt
                        elide: Text.ElideRight
                    }
                }
            }
            Eyebrow {
                visible: model.helperLines.length > 0
                text: model.helpersHeading
                Layout.topMargin: model.stepLines.length > 0 ? 8 : 0
                Layout.bottomMargin: 6
            }
            Repeater {
                model: model.helperLines
                RowLayout {
                    required property var modelData
                    objectName: "work-helper"
                    Layout.fillWidth: true
                    Layout.bottomMargin: 3
                    spacing: 8
                    Item {
                        implicitWidth: 15
                        implicitHeight: 15
                        Spinner { anchors.centerIn: parent; visible: modelData.spinning; size: 13; stroke: 1.6 }
                        Icon { visible: !modelData.spinning; name: "check_circle"; size: 15; color: Theme.green }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: modelData.name
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13 * Theme.pt
                        elide: Text.ElideRight
                    }
                    Muted {
                        objectName: "helper-finished"
                        visible: modelData.finished !== ""
                        text: modelData.finished
                        size: 11
                        mono: true
                        wrapMode: Text.NoWrap
                    }
                }
            }
        }
    }
}
