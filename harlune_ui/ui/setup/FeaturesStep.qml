import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Setup

// The website's features as switch tiles, their delivery questions under them, then the yes/no questions.
ColumnLayout {
    id: root
    property SetupStepsModel steps: null
    spacing: 10

    Repeater {
        model: root.steps.featureRows
        ColumnLayout {
            id: featureEntry
            required property var modelData
            Layout.fillWidth: true
            spacing: 8
            Rectangle {
                objectName: featureEntry.modelData.key
                readonly property bool on: featureEntry.modelData.on
                Layout.fillWidth: true
                implicitHeight: tileRow.implicitHeight + 24
                radius: 10
                color: Theme.colors.surface
                border.width: 1
                border.color: Theme.colors.lineColor
                Accessible.role: Accessible.CheckBox
                Accessible.name: featureEntry.modelData.title
                Accessible.checked: featureEntry.modelData.on
                RowLayout {
                    id: tileRow
                    x: 14
                    y: 12
                    width: parent.width - 28
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3
                        Text {
                            Layout.fillWidth: true
                            text: featureEntry.modelData.title
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 13.5 * Theme.pt
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                        }
                        Muted {
                            Layout.fillWidth: true
                            size: 12.5
                            text: featureEntry.modelData.description
                        }
                    }
                    KitSwitch {
                        objectName: "switch"
                        checked: featureEntry.modelData.on
                        Accessible.name: featureEntry.modelData.title
                        onToggled: {
                            const wanted = checked
                            checked = Qt.binding(() => featureEntry.modelData.on)
                            root.steps.setFeature(featureEntry.modelData.id, wanted)
                        }
                    }
                }
            }
            ColumnLayout {
                visible: featureEntry.modelData.questions.length > 0 || featureEntry.modelData.radius
                Layout.fillWidth: true
                Layout.leftMargin: 18
                spacing: 10
                Repeater {
                    model: featureEntry.modelData.questions
                    QuestionRow {
                        required property var modelData
                        Layout.fillWidth: true
                        steps: root.steps
                        row: modelData
                    }
                }
                Field {
                    visible: featureEntry.modelData.radius
                    Layout.fillWidth: true
                    label: "How far you deliver (km)"
                    TextInputField {
                        objectName: "setup-radius"
                        Layout.fillWidth: true
                        text: root.steps.radiusText.text
                        placeholderText: "e.g. 5 (empty: 8 km)"
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        Accessible.name: "How far you deliver (km)"
                        onTextEdited: root.steps.radiusText.text = text
                    }
                }
            }
        }
    }
    Repeater {
        model: root.steps.yesnoRows
        QuestionRow {
            required property var modelData
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            steps: root.steps
            row: modelData
        }
    }
}
