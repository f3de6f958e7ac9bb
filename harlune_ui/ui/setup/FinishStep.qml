import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Setup

// Everything at a glance, the preview and the examples switch.
ColumnLayout {
    id: root
    property SetupStepsModel steps: null
    spacing: 12

    Rectangle {
        objectName: "finish-box"
        Layout.fillWidth: true
        implicitHeight: rows.implicitHeight + 24
        radius: 10
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
        ColumnLayout {
            id: rows
            x: 14
            y: 12
            width: parent.width - 28
            spacing: 0
            Repeater {
                model: root.steps.summaryRows
                RowLayout {
                    required property var modelData
                    objectName: modelData.key !== "" ? modelData.key : "finish-row-" + modelData.label
                    readonly property string value: modelData.value
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4
                    spacing: 0
                    Muted {
                        Layout.preferredWidth: 130
                        Layout.maximumWidth: 130
                        Layout.alignment: Qt.AlignTop
                        size: 13
                        text: modelData.label
                        maximumLineCount: 2
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        text: modelData.value
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13 * Theme.pt
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
    Btn {
        objectName: "setup-preview"
        Layout.alignment: Qt.AlignLeft
        label: "Preview my website"
        iconName: "eye"
        press: () => preview.open()
    }
    SwitchRow {
        objectName: "setup-examples"
        Layout.fillWidth: true
        label: root.steps.examplesLabel
        value: root.steps.examples
        change: (on) => root.steps.examples = on
    }
    Muted {
        Layout.fillWidth: true
        size: 12
        text: root.steps.examplesNote
    }

    PreviewDialog {
        id: preview
        parent: T.Overlay.overlay
        steps: root.steps
    }
}
